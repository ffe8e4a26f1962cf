#include "framework/application.h"
#include "probe/cpu_usage.h"
#include "probe/perf_stats.h"
#include "probe/records.h"

TKernel::TKernel(std::shared_ptr<FamilySource> family, std::shared_ptr<CpuTimesSource> cpu,
                 std::shared_ptr<DynDataSource> dynData)
    : family_(std::move(family)), cpu_(std::move(cpu)), dynData_(std::move(dynData)) {
  if (family_->Family() == ProbeFamily::NT) {
    try {
      cpu_->Open();
    } catch (...) {
      cpu_->Close();
      throw;
    }
    cpuOpen_ = true;
    processors_ = cpu_->ProcessorCount();
    return;
  }
  // Reading the counter once under StartStat makes the system start collecting it.
  std::unique_ptr<RegistryReader> reader = dynData_->NewReader();
  reader->OpenKey(kPerfStatsStart);
  unsigned char scratch[4];
  reader->ReadBinaryData("KERNEL\\CPUUsage", scratch, sizeof scratch);
  reader->CloseKey();
}

TKernel::~TKernel() {
  if (cpuOpen_) cpu_->Close();
}

void TKernel::Update() {
  if (family_->Family() == ProbeFamily::NT)
    UpdateSampled();
  else
    UpdateWin9x();
}

void TKernel::UpdateSampled() {
  for (int tries = 0; tries < kMaxSampleTries; ++tries) {
    const CpuTimes sample = cpu_->Sample();
    if (havePrevious_) {
      const double deltaIdle =
          LargeIntegerToDouble(sample.idleTime) - LargeIntegerToDouble(previousIdle_);
      const double deltaSystem =
          LargeIntegerToDouble(sample.systemTime) - LargeIntegerToDouble(previousSystem_);
      // Both samples fell within one tick of the system clock: keep the older one and ask again.
      if (deltaSystem == 0.0) continue;
      const double value = CpuUsageValue(deltaIdle, deltaSystem, processors_);
      if (Application) Application->ProcessMessages();
      CPUUsage = TruncateUsage(value);
      Threads = -1;
      VMs = -1;
      previousIdle_ = sample.idleTime;
      previousSystem_ = sample.systemTime;
      return;
    }
    // Priming sample: the first Update measures over the shortest interval the clock allows.
    previousIdle_ = sample.idleTime;
    previousSystem_ = sample.systemTime;
    havePrevious_ = true;
  }
  // The system time stood still for every try (a stopped clock or counter): the usage is
  // unknown, and the user-interface thread must not spin on it.
  CPUUsage = -1;
  Threads = -1;
  VMs = -1;
}

void TKernel::UpdateWin9x() {
  ReadPerfCounters(*dynData_, {{"KERNEL\\CPUUsage", CPUUsage},
                               {"KERNEL\\Threads", Threads},
                               {"KERNEL\\VMs", VMs}});
}
