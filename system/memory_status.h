#pragma once
// The machine's memory figures as the operating system reports them, in full 64-bit byte counts.
#include <cstdint>

struct SystemMemoryStatus {
  uint32_t memoryLoad = 0;  // percent of physical memory in use
  uint64_t totalPhys = 0;
  uint64_t availPhys = 0;
  uint64_t totalPageFile = 0;
  uint64_t availPageFile = 0;
  uint64_t totalVirtual = 0;
  uint64_t availVirtual = 0;
};

// Windows: GlobalMemoryStatusEx where the system has it, GlobalMemoryStatus otherwise.
// Linux: /proc/meminfo (MemTotal, MemAvailable, SwapTotal/SwapFree as the paging file,
// CommitLimit and Committed_AS as the virtual figures). Never fails; unreadable figures are 0.
SystemMemoryStatus QuerySystemMemoryStatus();
