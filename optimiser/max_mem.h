#pragma once
// TMaxMem: optimises physical memory by committing up to 1 GiB of fresh memory block by block,
// writing every byte so that the system must back it with physical pages, and releasing it all
// again. Start, progress and end of a run are reported through events; a handler may Cancel.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "framework/component.h"
#include "optimiser/memory_blocks.h"

class TMaxMem : public TComponent {
 public:
  using TOnProgress = std::function<void(TObject* sender, int32_t progress)>;

  static constexpr size_t kBlockSize = 1048576;
  static constexpr int32_t kMaxBlocks = 1024;

  // A null source means the platform's. The source must outlive the component.
  explicit TMaxMem(TComponent* owner, MemoryBlockSource* source = nullptr);
  ~TMaxMem() override;

  // Optimises `amount` megabytes (at most 1024; 0 or less commits nothing) and returns when the
  // run has ended. A call made while a run is going on returns at once and calls no event.
  // An exception from a handler (or the source) still releases every block, clears Busy and
  // calls OnAfterDefrag (the main form leaves its optimising state only there), and then
  // reaches the caller. Should OnAfterDefrag throw as well, the first exception is the one
  // that reaches the caller.
  void Defrag(int32_t amount);
  // The running run stops after the block it is handling; no lasting effect while idle.
  void Cancel() { cancel_ = true; }
  // Whether the latest run stopped at a Cancel before it had taken and given back all of its
  // memory.
  bool Cancelled() const { return cancelled_; }
  // The megabytes the latest run set out to take (0 for an amount of 0 or less, at most 1024).
  int32_t Amount() const { return amount_; }

  // Bytes of physical memory, taken once at construction.
  int64_t TotalMemory() const { return totalMemory_; }
  // Bytes of available physical memory, asked afresh at every read.
  int64_t FreeMemory() const;
  bool Busy() const { return busy_; }

  TNotifyEvent OnBeforeDefrag;
  TOnProgress OnProgress;
  TNotifyEvent OnAfterDefrag;

 private:
  void Run(int32_t count);

  MemoryBlockSource& source_;
  bool cancel_ = false;
  bool cancelled_ = false;
  int32_t amount_ = 0;
  int64_t totalMemory_ = 0;
  bool busy_ = false;
};
