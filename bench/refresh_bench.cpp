// The cost of one probe refresh on the Linux sources, against a bare read of the two files
// that a refresh has to read.
//
// A refresh samples the CPU times again until the system's tick counts have moved on since its
// previous sample, as it must; back to back, that wait (up to a clock tick) would be all there
// is to measure, while in use refreshes come seconds apart. So both sides run on the same
// schedule: each timed pass starts once the counts have moved on, and only the pass is timed.
// BM_RefreshBaselineBackToBack is the bare read in a tight loop, for comparison.
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "framework/application.h"
#include "headless/headless_backend.h"
#include "probe/system_probe.h"

namespace {

constexpr int kPasses = 300;

// Opens, reads and closes the whole file; returns its first line.
std::string ReadWhole(const char* path) {
  char buffer[8192];
  std::string firstLine;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return firstLine;
  ssize_t got;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0) {
    if (firstLine.empty()) {
      const void* end = std::memchr(buffer, '\n', static_cast<size_t>(got));
      const char* stop = end ? static_cast<const char*>(end) : buffer + got;
      firstLine.assign(static_cast<const char*>(buffer), stop);
    }
    benchmark::DoNotOptimize(buffer[0]);
  }
  ::close(fd);
  return firstLine;
}

void ReadBoth() {
  benchmark::DoNotOptimize(ReadWhole("/proc/stat"));
  benchmark::DoNotOptimize(ReadWhole("/proc/meminfo"));
}

// Times `pass` once per iteration, each time after the CPU tick counts have changed.
void TimeAfterEachTick(benchmark::State& state, const std::function<void()>& pass) {
  for (auto _ : state) {
    const std::string seen = ReadWhole("/proc/stat");
    while (ReadWhole("/proc/stat") == seen) {
    }
    const auto start = std::chrono::steady_clock::now();
    pass();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}

void BM_RefreshBaseline(benchmark::State& state) { TimeAfterEachTick(state, ReadBoth); }
BENCHMARK(BM_RefreshBaseline)->UseManualTime()->Iterations(kPasses);

void BM_Refresh(benchmark::State& state) {
  static TApplication* app = new TApplication(std::make_unique<HeadlessBackend>());
  benchmark::DoNotOptimize(app);
  TSystemProbe probe(nullptr);
  probe.SetAutoRefresh(false);
  probe.Refresh();
  TimeAfterEachTick(state, [&] { probe.Refresh(); });
  benchmark::DoNotOptimize(probe.Kernel().CPUUsage);
}
BENCHMARK(BM_Refresh)->UseManualTime()->Iterations(kPasses);

void BM_RefreshBaselineBackToBack(benchmark::State& state) {
  for (auto _ : state) ReadBoth();
}
BENCHMARK(BM_RefreshBaselineBackToBack);

}  // namespace
