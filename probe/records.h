#pragma once
// The four records of TSystemProbe. Each holds its latest figures as plain public fields named
// as the properties and fills them from the system in Update. Which path Update takes is asked
// of the family source at every call.
#include <cstdint>
#include <memory>

#include "framework/component.h"
#include "probe/sources/sources.h"

class TKernel : public TObject {
 public:
  // Prepares the CPU measurement: on NT binds the CPU source (which may raise), on 9x starts
  // the system's CPU counter.
  TKernel(std::shared_ptr<FamilySource> family, std::shared_ptr<CpuTimesSource> cpu,
          std::shared_ptr<DynDataSource> dynData);
  ~TKernel() override;

  // NT: CPU usage over the interval since the previous sample, Threads and VMs −1. When the
  // system time has not moved after kMaxSampleTries samples, CPUUsage is −1 (unknown).
  // 9x: the three counters of the dynamic statistics, −1 for a missing one.
  void Update();

  int32_t CPUUsage = 0;  // percent
  int32_t Threads = 0;
  int32_t VMs = 0;

  // Samples one Update takes at most while waiting for the system time to move on: far more
  // than one tick of the system clock takes, far less than a noticeable stall.
  static constexpr int kMaxSampleTries = 100000;

 private:
  void UpdateSampled();
  void UpdateWin9x();

  std::shared_ptr<FamilySource> family_;
  std::shared_ptr<CpuTimesSource> cpu_;
  std::shared_ptr<DynDataSource> dynData_;
  bool cpuOpen_ = false;
  int processors_ = 1;
  // The previous sample, once there is one (an idle time of 0 is a valid sample).
  bool havePrevious_ = false;
  int64_t previousIdle_ = 0;
  int64_t previousSystem_ = 0;
};

// Byte counts are kept in full 64 bits: a 32-bit copy turns 2 GiB and more negative.
class TMemory : public TObject {
 public:
  explicit TMemory(std::shared_ptr<MemorySource> source);

  void Update();

  uint8_t MemoryLoad = 0;      // percent in use
  int64_t PhysicalTotal = 0;   // bytes
  int64_t PhysicalFree = 0;
  int64_t PageFileTotal = 0;
  int64_t PageFileFree = 0;
  int64_t VirtualTotal = 0;
  int64_t VirtualFree = 0;
  // PageFileTotal − PageFileFree; negative when the system reports more free than total.
  int64_t SwapFileSize = 0;
  int32_t SwapUsage = 0;       // percent of the paging file in use; 0 without a paging file

 private:
  std::shared_ptr<MemorySource> source_;
};

class TResources : public TObject {
 public:
  TResources(std::shared_ptr<FamilySource> family, std::shared_ptr<Kernel16Api> kernel16);

  // NT: 100 each. 9x: one FreeResourcePercent call per figure, each stored as it returns.
  void Update();

  uint8_t SystemResources = 0;  // percent free
  uint8_t GDIResources = 0;
  uint8_t UserResources = 0;

 private:
  std::shared_ptr<FamilySource> family_;
  std::shared_ptr<Kernel16Api> kernel16_;
};

// Filled where the dynamic statistics exist (9x); elsewhere Update leaves every field alone.
class TDialUp : public TObject {
 public:
  explicit TDialUp(std::shared_ptr<DynDataSource> dynData);

  void Update();

  int32_t ConnectSpeed = 0;
  int32_t BytesRecvd = 0;
  int32_t BytesXmit = 0;
  int32_t TotalBytesRecvd = 0;
  int32_t TotalBytesXmit = 0;

 private:
  std::shared_ptr<DynDataSource> dynData_;
};
