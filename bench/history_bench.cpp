// What keeping the history of the figures adds to a refresh, and what working out the graph
// costs when the meter is shown.
//
// BM_Refresh (refresh_bench.cpp) is the refresh alone on the Linux sources; BM_RefreshKeepingHistory
// is the same refresh on the same schedule with its figures kept, as the main form keeps them
// at every refresh. BM_KeepHistory is the keeping alone, at a 100 ms interval, with the ring
// full (an hour old): its cost is the same at any age. BM_GraphFills works out the whole graph
// from a full history at 192 DPI, which a shown meter does at each refresh. The history's size
// is reported as the counter "bytes".
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>

#include "app/history_graph.h"
#include "app/megabytes.h"
#include "framework/application.h"
#include "headless/headless_backend.h"
#include "probe/figure_history.h"
#include "probe/system_probe.h"

namespace {

constexpr int kPasses = 300;

std::string FirstLineOfStat() {
  char buffer[512];
  const int fd = ::open("/proc/stat", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  const ssize_t got = ::read(fd, buffer, sizeof buffer);
  ::close(fd);
  if (got <= 0) return {};
  const void* end = std::memchr(buffer, '\n', static_cast<size_t>(got));
  return std::string(static_cast<const char*>(buffer), end ? static_cast<const char*>(end) : buffer + got);
}

// A history an hour old at a 100 ms interval, free memory wandering, a run every 3 minutes.
std::unique_ptr<TFigureHistory> FullHistory(int64_t& nowMs) {
  auto h = std::make_unique<TFigureHistory>();
  for (nowMs = 0; nowMs < TFigureHistory::kKeptMs; nowMs += 100) {
    if (nowMs % 180000 == 0) h->StartRun(nowMs, 400);
    h->Keep(nowMs, static_cast<int32_t>(300 + nowMs / 1000 % 300), 20);
    if (nowMs % 180000 == 2000) h->EndRun(nowMs, 800, false);
  }
  return h;
}

void BM_RefreshKeepingHistory(benchmark::State& state) {
  static TApplication* app = new TApplication(std::make_unique<HeadlessBackend>());
  benchmark::DoNotOptimize(app);
  TSystemProbe probe(nullptr);
  probe.SetAutoRefresh(false);
  probe.Refresh();
  int64_t nowMs = 0;
  auto history = FullHistory(nowMs);
  for (auto _ : state) {
    const std::string seen = FirstLineOfStat();
    while (FirstLineOfStat() == seen) {
    }
    const auto start = std::chrono::steady_clock::now();
    probe.Refresh();
    history->Keep(nowMs += 100, BytesToMB(probe.Memory().PhysicalFree), probe.Kernel().CPUUsage);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  state.counters["bytes"] = static_cast<double>(sizeof(TFigureHistory));
}
BENCHMARK(BM_RefreshKeepingHistory)->UseManualTime()->Iterations(kPasses);

void BM_KeepHistory(benchmark::State& state) {
  int64_t nowMs = 0;
  auto history = FullHistory(nowMs);
  int32_t mb = 0;
  for (auto _ : state) {
    history->Keep(nowMs += 100, mb++ & 1023, 20);
    benchmark::ClobberMemory();
  }
  state.counters["bytes"] = static_cast<double>(sizeof(TFigureHistory));
}
BENCHMARK(BM_KeepHistory);

void BM_GraphFills(benchmark::State& state) {
  int64_t nowMs = 0;
  auto history = FullHistory(nowMs);
  const GraphBox box{12, 150, 252, 230};  // the graph at 192 DPI
  const GraphLook look{0, 0x00FFFF, 2, 6, 6};
  size_t fills = 0;
  for (auto _ : state) {
    const auto result = HistoryGraphFills(*history, nowMs, 16384, box, look);
    fills = result.size();
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["fills"] = static_cast<double>(fills);
}
BENCHMARK(BM_GraphFills);

}  // namespace
