// A real run on the platform's source: every page must be backed while the blocks are held
// and given back afterwards.
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "optimiser/max_mem.h"

namespace {

int64_t ResidentBytes() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "re");
  if (!f) return -1;
  const int read = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return read == 2 ? static_cast<int64_t>(resident) * sysconf(_SC_PAGESIZE) : -1;
}

int64_t MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// The "[choice]" of a transparent huge page control file, or "" when there is none.
std::string ThpChoice(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  const size_t open = line.find('['), close = line.find(']');
  return open == std::string::npos || close == std::string::npos
             ? std::string()
             : line.substr(open + 1, close - open - 1);
}

// The largest page the kernel may give a 1 MiB anonymous mapping at one fault: the base page,
// or a multi-size transparent huge page enabled without madvise.
int64_t LargestFaultSize() {
  int64_t largest = sysconf(_SC_PAGESIZE);
  const std::string dir = "/sys/kernel/mm/transparent_hugepage/";
  const bool globalAlways = ThpChoice(dir + "enabled") == "always";
  for (int kib = 8; kib <= 1024; kib *= 2) {
    const std::string choice = ThpChoice(dir + "hugepages-" + std::to_string(kib) + "kB/enabled");
    if (choice == "always" || (choice == "inherit" && globalAlways))
      largest = std::max<int64_t>(largest, kib * 1024);
  }
  return largest;
}

TEST(MaxMemLinuxTest, ARealRunBacksEveryPageAndGivesItBack) {
  constexpr int32_t kBlocks = 8;
  constexpr int64_t kBytes = kBlocks * static_cast<int64_t>(TMaxMem::kBlockSize);
  TMaxMem maxMem(nullptr);
  int events = 0;
  int64_t held = -1;
  maxMem.OnProgress = [&](TObject*, int32_t) {
    if (++events == kBlocks) held = ResidentBytes();  // the last block is written
  };
  const int64_t residentBefore = ResidentBytes();
  const int64_t faultsBefore = MinorFaults();
  maxMem.Defrag(kBlocks);
  const int64_t faults = MinorFaults() - faultsBefore;
  const int64_t residentAfter = ResidentBytes();

  ASSERT_GT(residentBefore, 0);
  // The resident figure is read from per-CPU counters and may lag by a little.
  EXPECT_GE(held - residentBefore, kBytes * 9 / 10);
  EXPECT_LE(residentAfter, held - kBytes * 9 / 10);
  // One fault per page first written; 3/4 of that leaves room for an odd larger page.
  EXPECT_GE(faults, kBytes / LargestFaultSize() * 3 / 4) << "largest page " << LargestFaultSize();
}

}  // namespace
