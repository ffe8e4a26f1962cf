#pragma once
// TSystemProbe: collects CPU, memory, resource and dial-up figures into four records, on
// demand (Refresh) or from its own timer, and reports every completed refresh.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/component.h"
#include "framework/timer.h"
#include "probe/records.h"
#include "probe/sources/sources.h"

class TSystemProbe : public TComponent {
 public:
  // Creates the records (the CPU measurement may raise, and then nothing is left behind) and
  // starts the timer: RefreshInterval 5000, AutoRefresh True.
  explicit TSystemProbe(TComponent* owner, TProbeSources sources = DefaultProbeSources());
  ~TSystemProbe() override;

  // Refreshes once when AutoRefresh is True.
  void Loaded() override;

  // Period of the timer in milliseconds; setting the value it already has does nothing.
  int32_t RefreshInterval() const { return FRefreshInterval; }
  void SetRefreshInterval(int32_t value);
  // The timer runs exactly while this is True; setting the value it already has does nothing.
  bool AutoRefresh() const { return FAutoRefresh; }
  void SetAutoRefresh(bool value);

  // "Refreshing..." while a refresh is under way, "Ready" after it.
  const std::string& Status() const { return FStatus; }
  void SetStatus(const std::string& value) { FStatus = value; }
  // Duration of the measured refresh in ms; −1 until a refresh has been measured.
  int32_t RefreshTime() const { return FRefreshTime; }
  void SetRefreshTime(int32_t value) { FRefreshTime = value; }
  // After measuring a refresh, set RefreshInterval to five times its duration.
  bool SmartRefresh() const { return FSmartRefresh; }
  void SetSmartRefresh(bool value) { FSmartRefresh = value; }

  TResources& Resources() { return *FResources; }
  TMemory& Memory() { return *FMemory; }
  TKernel& Kernel() { return *FKernel; }
  TDialUp& DialUp() { return *FDialUp; }

  // Updates Resources, Memory, Kernel and DialUp in this order, then calls OnRefreshed. An
  // error from a record leaves Status "Refreshing...", skips the rest and reaches the caller.
  void Refresh();

  // Called at the end of every completed refresh, with the probe as sender.
  TNotifyEvent OnRefreshed;

 private:
  int32_t FRefreshInterval = 0;
  bool FAutoRefresh = false;
  int32_t FRefreshTime = 0;
  TTimer* FRefreshTimer = nullptr;
  std::string FStatus;
  bool FSmartRefresh = false;
  std::unique_ptr<TMemory> FMemory;
  std::unique_ptr<TResources> FResources;
  std::unique_ptr<TKernel> FKernel;
  std::unique_ptr<TDialUp> FDialUp;
};
