#include "framework/timer.h"
#include "texts/texts.h"

#include "framework/application.h"
#include "framework/exceptions.h"

TTimer::TTimer(TComponent* owner) : TComponent(owner) {}

TTimer::~TTimer() {
  if (handle_) Application->Platform().DestroyTimer(handle_);
}

void TTimer::SetInterval(uint32_t interval) {
  if (interval == interval_) return;
  interval_ = interval;
  UpdateTimer();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  onTimer_ = std::move(handler);
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  Backend& platform = Application->Platform();
  if (handle_) {
    platform.DestroyTimer(handle_);
    handle_ = 0;
  }
  if (!enabled_ || interval_ == 0 || !onTimer_) return;
  handle_ = platform.CreateTimer(interval_, [this] { Tick(); });
  // A timer that silently never ticks would leave the program looking alive but frozen.
  if (!handle_) throw EOutOfResources(TextOf(TextId::NotEnoughTimers));
}

void TTimer::Tick() {
  // The handler may free this timer (a one-shot timer that frees itself): work on a copy and
  // touch no member afterwards.
  TNotifyEvent handler = onTimer_;
  if (handler) Application->Guarded([&] { handler(this); });
}
