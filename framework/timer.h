#pragma once
// A periodic timer on the user-interface thread. It ticks only while Enabled, with an Interval
// above 0 and a handler assigned; setting Interval, Enabled or OnTimer starts the period anew.
// An error raised by the handler is shown by the application and the timer keeps running.
// Starting a timer that the system refuses raises EOutOfResources.
#include "framework/backend.h"
#include "framework/component.h"

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  uint32_t Interval() const { return interval_; }
  void SetInterval(uint32_t interval);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  const TNotifyEvent& OnTimer() const { return onTimer_; }
  void SetOnTimer(TNotifyEvent handler);

 private:
  void UpdateTimer();
  void Tick();

  uint32_t interval_ = 1000;
  bool enabled_ = true;
  TNotifyEvent onTimer_;
  TimerHandle handle_ = 0;
};
