#include <cstdio>
#include <cstring>

#include "system/memory_status.h"

SystemMemoryStatus QuerySystemMemoryStatus() {
  SystemMemoryStatus status;
  FILE* f = std::fopen("/proc/meminfo", "re");
  if (!f) return status;
  uint64_t memTotal = 0, memAvailable = 0, swapTotal = 0, swapFree = 0, commitLimit = 0, committed = 0;
  char line[256];
  while (std::fgets(line, sizeof line, f)) {
    char key[64];
    unsigned long long kib = 0;
    if (std::sscanf(line, "%63[^:]: %llu", key, &kib) != 2) continue;
    uint64_t bytes = static_cast<uint64_t>(kib) * 1024;
    if (!std::strcmp(key, "MemTotal")) memTotal = bytes;
    else if (!std::strcmp(key, "MemAvailable")) memAvailable = bytes;
    else if (!std::strcmp(key, "SwapTotal")) swapTotal = bytes;
    else if (!std::strcmp(key, "SwapFree")) swapFree = bytes;
    else if (!std::strcmp(key, "CommitLimit")) commitLimit = bytes;
    else if (!std::strcmp(key, "Committed_AS")) committed = bytes;
  }
  std::fclose(f);
  status.totalPhys = memTotal;
  status.availPhys = memAvailable <= memTotal ? memAvailable : memTotal;
  status.totalPageFile = swapTotal;
  status.availPageFile = swapFree;
  // The commit limit is what a process can be given in all; what is not yet committed is free.
  status.totalVirtual = commitLimit;
  status.availVirtual = committed < commitLimit ? commitLimit - committed : 0;
  status.memoryLoad =
      memTotal ? static_cast<uint32_t>((memTotal - status.availPhys) * 100 / memTotal) : 0;
  return status;
}
