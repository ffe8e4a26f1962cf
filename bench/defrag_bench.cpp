// A full-size run (1 GiB) against the same work without the component, and against the
// kernel's own bulk population of the same amount, the limit set by page faults.
#include <sys/mman.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "optimiser/block_touch.h"
#include "optimiser/max_mem.h"

namespace {

constexpr int kBlocks = TMaxMem::kMaxBlocks;
constexpr size_t kBlockSize = TMaxMem::kBlockSize;
constexpr int64_t kRunBytes = kBlocks * static_cast<int64_t>(kBlockSize);

void BM_Defrag1024(benchmark::State& state) {
  TMaxMem maxMem(nullptr);
  int32_t last = 0;
  maxMem.OnProgress = [&](TObject*, int32_t progress) { last = progress; };
  for (auto _ : state) {
    maxMem.Defrag(kBlocks);
    if (last != 100) state.SkipWithError("the run did not end at 100 %");
  }
  state.SetBytesProcessed(state.iterations() * kRunBytes);
}

// Commits and touches every block first, then releases them all, as a run does.
void BM_BareLoop1024(benchmark::State& state) {
  std::array<void*, kBlocks> blocks{};
  for (auto _ : state) {
    for (void*& block : blocks) {
      block = mmap(nullptr, kBlockSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (block == MAP_FAILED) return state.SkipWithError("mmap failed");
      TouchBlock(block, kBlockSize);
    }
    for (void* block : blocks) munmap(block, kBlockSize);
  }
  state.SetBytesProcessed(state.iterations() * kRunBytes);
}

void BM_Populate1024(benchmark::State& state) {
  std::array<void*, kBlocks> blocks{};
  for (auto _ : state) {
    for (void*& block : blocks) {
      block = mmap(nullptr, kBlockSize, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
      if (block == MAP_FAILED) return state.SkipWithError("mmap failed");
    }
    for (void* block : blocks) munmap(block, kBlockSize);
  }
  state.SetBytesProcessed(state.iterations() * kRunBytes);
}

// The fastest repetition too: on a shared machine other work only ever adds time.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_Defrag1024)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_BareLoop1024)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_Populate1024)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

}  // namespace
