// The Win32 block source for real: its blocks are committed private, uncached memory, a run
// puts them in the working set, and releasing gives the address range back.
#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <cstdint>

#include "optimiser/block_touch.h"
#include "optimiser/max_mem.h"
#include "optimiser/memory_blocks.h"

namespace {

// Bound at run time from kernel32 so that the tests need no psapi import library.
int64_t WorkingSetBytes() {
  using Fn = BOOL(WINAPI*)(HANDLE, PPROCESS_MEMORY_COUNTERS, DWORD);
  static const Fn query = reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"),
                                             "K32GetProcessMemoryInfo")));
  if (!query) return -1;
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!query(GetCurrentProcess(), &counters, sizeof counters)) return -1;
  return static_cast<int64_t>(counters.WorkingSetSize);
}

TEST(MaxMemWin32Test, BlocksAreCommittedUncachedPrivateMemory) {
  MemoryBlockSource& source = DefaultMemoryBlockSource();
  void* block = source.Commit(TMaxMem::kBlockSize);
  ASSERT_NE(block, nullptr);
  MEMORY_BASIC_INFORMATION info{};
  ASSERT_EQ(VirtualQuery(block, &info, sizeof info), sizeof info);
  EXPECT_EQ(info.BaseAddress, block);
  EXPECT_EQ(info.RegionSize, TMaxMem::kBlockSize);
  EXPECT_EQ(info.State, static_cast<DWORD>(MEM_COMMIT));
  EXPECT_EQ(info.Type, static_cast<DWORD>(MEM_PRIVATE));
  EXPECT_EQ(info.Protect, static_cast<DWORD>(PAGE_READWRITE | PAGE_NOCACHE));
  TouchBlock(block, TMaxMem::kBlockSize);
  source.Release(block, TMaxMem::kBlockSize);
  ASSERT_EQ(VirtualQuery(block, &info, sizeof info), sizeof info);
  EXPECT_EQ(info.State, static_cast<DWORD>(MEM_FREE));
}

TEST(MaxMemWin32Test, ARealRunPutsEveryBlockInTheWorkingSet) {
  constexpr int32_t kBlocks = 8;
  constexpr int64_t kBytes = kBlocks * static_cast<int64_t>(TMaxMem::kBlockSize);
  const int64_t before = WorkingSetBytes();
  if (before < 0) GTEST_SKIP() << "K32GetProcessMemoryInfo is not available";
  TMaxMem maxMem(nullptr);
  int events = 0;
  int64_t held = -1;
  maxMem.OnProgress = [&](TObject*, int32_t) {
    if (++events == kBlocks) held = WorkingSetBytes();  // the last block is written
  };
  maxMem.Defrag(kBlocks);
  const int64_t after = WorkingSetBytes();
  EXPECT_GE(held - before, kBytes * 9 / 10);
  EXPECT_LE(after, held - kBytes * 9 / 10);
}

}  // namespace
