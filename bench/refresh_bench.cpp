// The cost of one probe refresh on the Linux sources, against a bare read of the two files
// that a refresh has to read.
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <memory>

#include "framework/application.h"
#include "headless/headless_backend.h"
#include "probe/system_probe.h"

namespace {

TApplication& App() {
  static TApplication* app = new TApplication(std::make_unique<HeadlessBackend>());
  return *app;
}

void ReadWhole(const char* path) {
  char buffer[8192];
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ssize_t got;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0) benchmark::DoNotOptimize(buffer[0]);
  ::close(fd);
}

void BM_RefreshBaseline(benchmark::State& state) {
  for (auto _ : state) {
    ReadWhole("/proc/stat");
    ReadWhole("/proc/meminfo");
  }
}
BENCHMARK(BM_RefreshBaseline);

void BM_Refresh(benchmark::State& state) {
  App();
  TSystemProbe probe(nullptr);
  probe.SetAutoRefresh(false);
  probe.Refresh();
  for (auto _ : state) probe.Refresh();
  benchmark::DoNotOptimize(probe.Kernel().CPUUsage);
}
BENCHMARK(BM_Refresh);

}  // namespace
