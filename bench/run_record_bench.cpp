// What reading the other programs around a run adds to the run, on the headless backend.
//
// BM_RunWithoutRecord is the main form's run of 0 and of 8 MB (the fake block source, the fake
// probe) with no process source: everything a run costs but the readings; at 0 MB that is the
// form's own work around a run alone. BM_RunRecording300 is the
// same run with a scripted table of 300 processes that give memory during it, read before and
// after the run and compared, as every run does. The difference is the readings' cost in a run.
// BM_GiversOf300 is the comparison alone. BM_ProcReadings reads this machine's /proc, the
// Linux form of the real reading (Windows: one process open and three queries each).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/main_form.h"
#include "framework/application.h"
#include "headless/headless_backend.h"
#include "optimiser/fake_memory_blocks.h"
#include "optimiser/max_mem.h"
#include "probe/run_record.h"
#include "probe/sources/fake_process_memory.h"
#include "probe/sources/fake_sources.h"

namespace {

constexpr int kProcesses = 300;
constexpr int64_t kMiB = 1048576;

std::shared_ptr<FakeProcessMemory> ThreeHundredGivers() {
  auto fake = std::make_shared<FakeProcessMemory>();
  for (int i = 1; i <= kProcesses; ++i)
    fake->Add(static_cast<uint32_t>(i * 4), "program" + std::to_string(i) + ".exe", (50 + i) * kMiB, i);
  fake->cache = 900 * kMiB;
  // At the end of each run every third program has given 2 MB; by the next start it has it back.
  fake->onRead = [f = fake.get()](int reading) {
    for (size_t i = 0; i < f->table.processes.size(); i += 3)
      f->table.processes[i].workingSet += reading % 2 ? 2 * kMiB : -2 * kMiB;
  };
  return fake;
}

// A main form on the headless backend, its settings in a folder of its own: no result shown.
class HeadlessForm {
 public:
  explicit HeadlessForm(std::shared_ptr<ProcessMemorySource> processes) {
    dir_ = std::filesystem::temp_directory_path() / ("velmora-bench-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "Velmora.ini") << "[TrayIcon]\nResultFlag=0\n";
    auto backend = std::make_unique<HeadlessBackend>();
    backend->SetExecutablePath((dir_ / "Velmora.exe").string());
    app_ = std::make_unique<TApplication>(std::move(backend));
    auto memory = std::make_shared<FakeMemory>();
    memory->status.totalPhys = 8192 * kMiB;
    memory->status.availPhys = 4096 * kMiB;
    auto cpu = std::make_shared<FakeCpuTimes>();
    cpu->next = [this] {
      clock_ += 1000;
      return CpuTimes{clock_ / 2, clock_};
    };
    TMainFormSystem system;
    system.probe = TProbeSources{std::make_shared<FakeFamily>(), cpu, memory, std::make_shared<FakeDynData>(), nullptr};
    system.blocks = &blocks_;
    system.processes = std::move(processes);
    form_ = CreateForm<TMainForm>(system);
  }
  ~HeadlessForm() {
    delete form_;
    app_.reset();
    std::filesystem::remove_all(dir_);
  }
  TMainForm& Form() { return *form_; }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<TApplication> app_;
  FakeMemoryBlocks blocks_;
  int64_t clock_ = 0;
  TMainForm* form_ = nullptr;
};

void BM_RunWithoutRecord(benchmark::State& state) {
  HeadlessForm headless(nullptr);
  const auto amount = static_cast<int32_t>(state.range(0));
  for (auto _ : state) headless.Form().MaxMem->Defrag(amount);
}
BENCHMARK(BM_RunWithoutRecord)->Arg(0)->Arg(8);

void BM_RunRecording300(benchmark::State& state) {
  HeadlessForm headless(ThreeHundredGivers());
  const auto amount = static_cast<int32_t>(state.range(0));
  for (auto _ : state) headless.Form().MaxMem->Defrag(amount);
  const TRunRecord* run = headless.Form().RunRecords().Latest();
  if (!run || run->givers.size() != kProcesses / 3) state.SkipWithError("the givers were not found");
}
BENCHMARK(BM_RunRecording300)->Arg(0)->Arg(8);

void BM_GiversOf300(benchmark::State& state) {
  auto fake = ThreeHundredGivers();
  const ProcessTable before = fake->ReadProcesses();
  const ProcessTable after = fake->ReadProcesses();
  int ended = 0;
  for (auto _ : state) {
    const auto givers = GiversOf(before, after, ended);
    benchmark::DoNotOptimize(givers.data());
  }
}
BENCHMARK(BM_GiversOf300);

void BM_ProcReadings(benchmark::State& state) {
  auto source = DefaultProcessMemorySource();
  size_t processes = 0;
  for (auto _ : state) {
    const ProcessTable table = source->ReadProcesses();
    processes = table.processes.size() + static_cast<size_t>(table.otherUsers + table.unreadable);
    benchmark::DoNotOptimize(source->SystemCacheBytes());
  }
  state.counters["processes"] = static_cast<double>(processes);
}
BENCHMARK(BM_ProcReadings);

}  // namespace
