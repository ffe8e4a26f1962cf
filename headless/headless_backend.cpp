/*
 * Models the windowing platform in memory: windows, timers, bitmaps, icons and tray entries are
 * records found by handles from one counter, nextHandle_. Advance moves the clock, runs the timers
 * that fall due and drains the posted messages after each tick; ProcessMessages and RunMessageLoop
 * drain the same queue without moving the clock. Sinks and ticks are called directly, so they can
 * create or destroy records while a method here is still at work, and handles are looked up again
 * after such calls. The queue and the wake flag are shared under postedMutex_, which is released
 * before a message runs.
 */
#include "headless/headless_backend.h"

#include <algorithm>
#include <thread>

#include "framework/control_messages.h"

// The application's window is a record like the others, so handle checks accept it and
// LastActivePopup can fall back on it.
HeadlessBackend::HeadlessBackend() {
  appWindow_ = nextHandle_++;
  windows_[appWindow_].caption = "Application";
}

// A timer of 10 ms created at 0 and advanced by 35 ticks at 10, 20 and 30; the clock then rests at
// 35 with the next tick due at 40.
void HeadlessBackend::Advance(uint32_t ms) {
  const uint64_t end = elapsed_ + ms;
  for (;;) {
    // The earliest due timer; ties go to the one created first (lower handle).
    auto next = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it)
      if (next == timers_.end() || it->second.due < next->second.due) next = it;
    if (next == timers_.end() || next->second.due > end) break;
    // A tick that opened a box may have moved the clock past this timer inside the box's loop.
    if (next->second.due > elapsed_) {
      // Both clocks move by the same step; due times are compared with elapsed_ alone.
      now_ += static_cast<uint32_t>(next->second.due - elapsed_);
      elapsed_ = next->second.due;
    }
    // Set before the tick runs, so a message loop inside the tick doesn't find this timer still
    // due. Periods missed meanwhile are dropped: due at 10 with an interval of 10 and the clock at
    // 100, the next is max(20, 101) = 101.
    next->second.due = std::max(next->second.due + next->second.interval, elapsed_ + 1);
    std::function<void()> tick = next->second.onTick;  // the tick may destroy the timer
    tick();
    // What the tick posted is served at the tick's own time, before a later timer runs.
    ServePending(serveSynchronize_);
  }
  // False when a tick has already taken the clock past the end; it must not go back.
  if (end > elapsed_) {
    now_ += static_cast<uint32_t>(end - elapsed_);
    elapsed_ = end;
  }
}

void HeadlessBackend::Post(std::function<void()> message) {
  std::lock_guard lock(postedMutex_);
  posted_.push_back({std::move(message), 0, 0});
}

void HeadlessBackend::PostHotKey(WindowHandle window, int32_t id) {
  // Through 32 bits first, so that a negative id isn't sign-extended: -1 becomes 0xFFFFFFFF also
  // where uintptr_t has 64 bits.
  const auto wParam = static_cast<uintptr_t>(static_cast<uint32_t>(id));
  std::lock_guard lock(postedMutex_);
  posted_.push_back({[this, window, wParam] { Send(window, WM_HOTKEY_MSG, wParam, 0); }, window, id});
}

// Removes the presses still in the queue, so that a hotkey given up doesn't fire afterwards.
// Ordinary messages carry window 0 and stay.
void HeadlessBackend::DiscardPendingHotKeys(WindowHandle window, int32_t id) {
  std::lock_guard lock(postedMutex_);
  std::erase_if(posted_, [&](const PostedMessage& m) { return m.hotKeyWindow == window && m.hotKeyId == id; });
}

// Only a flag: several wake-ups before the next pass lead to one call of serveSynchronize.
void HeadlessBackend::WakeUp() {
  std::lock_guard lock(postedMutex_);
  woken_ = true;
}

// Runs until the queue is empty, including messages posted by the messages it runs. The result
// tells whether there was anything to serve.
bool HeadlessBackend::ServePending(const std::function<void()>& serveSynchronize) {
  bool any = false;
  for (;;) {
    std::function<void()> message;
    bool woken;
    {
      // Held only to take one message out; the message runs after the release, so it can post
      // others itself.
      std::lock_guard lock(postedMutex_);
      woken = woken_;
      woken_ = false;
      if (!posted_.empty()) {
        message = std::move(posted_.front().run);
        posted_.pop_front();
      }
    }
    if (woken && serveSynchronize) serveSynchronize();
    if (!message) {
      PaintPending();  // as the system does once the queue is empty
      return any || woken;
    }
    any = true;
    message();
  }
}

void HeadlessBackend::ProcessMessages(const std::function<void()>& serveSynchronize) {
  // Kept for Advance, which has no callback of its own; an empty one leaves the former in place.
  if (serveSynchronize) serveSynchronize_ = serveSynchronize;
  ServePending(serveSynchronize);
  // Called once more even without a wake-up.
  if (serveSynchronize) serveSynchronize();
}

void HeadlessBackend::RunMessageLoop(const std::function<void()>& serveSynchronize) {
  if (serveSynchronize) serveSynchronize_ = serveSynchronize;
  // Serves what is pending and returns once the loop is idle or asked to quit: time moves on
  // only when a test advances the clock.
  while (!quit_) {
    // ServePending doesn't look at quit_, so messages already queued are still served after a
    // request to quit.
    if (!ServePending(serveSynchronize)) break;
  }
}

TimerHandle HeadlessBackend::CreateTimer(uint32_t intervalMs, std::function<void()> onTick) {
  // As the system does: shorter periods are raised to its shortest, 10 ms.
  if (failTimers_) return 0;
  intervalMs = std::max<uint32_t>(intervalMs, kShortestTimerMs);
  TimerHandle handle = nextHandle_++;
  // The first tick comes a full interval after creation.
  timers_[handle] = Timer{intervalMs, elapsed_ + intervalMs, std::move(onTick)};
  return handle;
}

void HeadlessBackend::DestroyTimer(TimerHandle timer) { timers_.erase(timer); }

WindowHandle HeadlessBackend::CreateFormWindow(WindowSink* sink, const WindowParams& params) {
  WindowHandle handle = nextHandle_++;
  WindowRecord& w = windows_[handle];
  w.sink = sink;
  w.topLevel = true;
  w.caption = params.caption;
  w.left = params.left;
  w.top = params.top;
  w.width = params.width;
  w.height = params.height;
  if (params.dialog) {
    // Centred on the screen (the primary monitor).
    w.dialog = true;
    // The position given by the caller is replaced: a dialog 400 wide on a screen of 1920 gets
    // left = 760.
    w.left = (screen_.x - w.width) / 2;
    w.top = (screen_.y - w.height) / 2;
  }
  // Taken from the monitor under the window's centre, so it has to follow the centring above.
  w.dpi = MonitorDpiAt({w.left + w.width / 2, w.top + w.height / 2});
  return handle;
}

// Sends no message and removes only this window's own records, not those of controls inside it.
// The focus is cleared so that keys don't go to a dead handle.
void HeadlessBackend::DestroyWindow(WindowHandle window) {
  windows_.erase(window);
  // The system drops the hotkeys registered for a window with it.
  std::erase_if(hotKeys_, [window](const HotKeyRecord& r) { return r.window == window; });
  controls_.erase(window);
  if (focus_ == window) focus_ = 0;
}

const HeadlessBackend::WindowRecord* HeadlessBackend::Window(WindowHandle window) const {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second;
}

// 0 stands for an unknown window, one without a sink, an unhandled message and a handled one with
// result 0 alike. Where the difference matters, as in EndSession, the sink is called directly.
intptr_t HeadlessBackend::Send(WindowHandle window, uint32_t msg, uintptr_t wParam,
                                      intptr_t lParam) {
  auto it = windows_.find(window);
  if (it == windows_.end() || !it->second.sink) return 0;
  TMessage message{msg, wParam, lParam, 0};
  return it->second.sink->Dispatch(message) ? message.Result : 0;
}

bool HeadlessBackend::EndSession(bool userCancels) {
  // The handles are collected first, because a handler may create or destroy windows while the
  // others are being asked.
  std::vector<WindowHandle> asked;
  for (const auto& [handle, window] : windows_)
    if (window.topLevel) asked.push_back(handle);
  // With userCancels the session stays whatever the windows answer, but they are still asked, and
  // one refusal doesn't stop the asking. Those that still exist are then told the outcome.
  bool ends = !userCancels;
  for (WindowHandle window : asked) {
    auto it = windows_.find(window);
    if (it == windows_.end() || !it->second.sink) continue;
    // A window that leaves the query to the system's default consents.
    TMessage query{WM_QUERYENDSESSION_MSG, 0, 0, 0};
    if (it->second.sink->Dispatch(query) && query.Result == 0) ends = false;
  }
  for (WindowHandle window : asked)
    if (windows_.count(window)) Send(window, WM_ENDSESSION_MSG, ends ? 1 : 0);
  return ends;
}

void HeadlessBackend::ShowWindow(WindowHandle window, bool visible) {
  if (auto it = windows_.find(window); it != windows_.end()) {
    it->second.visible = visible;
    if (visible) it->second.needsPaint = true;
    if (!visible && it->second.topLevel && foreground_ == window) GiveBackForeground(window);
  }
}

void HeadlessBackend::SetBounds(WindowHandle window, int left, int top, int width, int height) {
  if (auto it = windows_.find(window); it != windows_.end()) {
    it->second.left = left;
    it->second.top = top;
    it->second.width = width;
    it->second.height = height;
    // Only child controls are told here, even if just the position changed. Height goes in the
    // upper 16 bits and width in the lower: 200 by 50 gives 0x003200C8. The handler may destroy
    // the window, so the record isn't used after this.
    if (controls_.count(window)) Send(window, WM_SIZE_MSG, 0, (height << 16) | (width & 0xFFFF));
    FollowMonitor(window);
  }
}

void HeadlessBackend::SetWindowColor(WindowHandle window, int32_t color) {
  if (auto it = windows_.find(window); it != windows_.end()) it->second.color = color;
}

void HeadlessBackend::SetExStyle(WindowHandle window, uint32_t exStyle) {
  if (auto it = windows_.find(window); it != windows_.end()) it->second.exStyle = exStyle;
}

void HeadlessBackend::SetTopmost(WindowHandle window) {
  if (auto it = windows_.find(window); it != windows_.end()) it->second.topmost = true;
}

BitmapHandle HeadlessBackend::CreateBitmap(int width, int height) {
  // A countdown of 2 lets two bitmaps succeed and then fails each further one, since it stays at
  // 0; a negative value never fails.
  if (bitmapFailCountdown_ == 0) return 0;
  if (bitmapFailCountdown_ > 0) --bitmapFailCountdown_;
  BitmapHandle handle = nextHandle_++;
  BitmapRecord& record = bitmaps_[handle];
  record.width = width;
  record.height = height;
  record.pixels.assign(static_cast<size_t>(width * height), 0);
  return handle;
}

void HeadlessBackend::DestroyBitmap(BitmapHandle bitmap) { bitmaps_.erase(bitmap); }

const HeadlessBackend::BitmapRecord* HeadlessBackend::Bitmap(BitmapHandle bitmap) const {
  auto it = bitmaps_.find(bitmap);
  return it == bitmaps_.end() ? nullptr : &it->second;
}

void HeadlessBackend::FillRect(BitmapHandle bitmap, int left, int top, int right, int bottom,
                               int32_t color) {
  auto it = bitmaps_.find(bitmap);
  if (it == bitmaps_.end()) return;
  BitmapRecord& b = it->second;
  // A fill over the whole bitmap wipes the recorded texts too; a partial one leaves them all.
  if (left <= 0 && top <= 0 && right >= b.width && bottom >= b.height) b.texts.clear();
  // Right and bottom are exclusive, and the rectangle is cut to the bitmap, so negative or
  // oversized edges do no harm.
  for (int y = std::max(top, 0); y < std::min(bottom, b.height); ++y)
    for (int x = std::max(left, 0); x < std::min(right, b.width); ++x)
      b.pixels[static_cast<size_t>(y * b.width + x)] = color;
}

void HeadlessBackend::DrawText(BitmapHandle bitmap, int x, int y, const std::string& text,
                               const FontSpec& font, bool opaque, int32_t backColor) {
  auto it = bitmaps_.find(bitmap);
  if (it != bitmaps_.end()) it->second.texts.push_back({x, y, text, font, opaque, backColor});
}

IconHandle HeadlessBackend::CreateIcon(BitmapHandle mask, BitmapHandle color) {
  auto it = bitmaps_.find(color);
  auto maskIt = bitmaps_.find(mask);
  if (it == bitmaps_.end() || maskIt == bitmaps_.end()) return 0;
  IconHandle handle = nextHandle_++;
  // The icon holds copies of both pictures and outlives the bitmaps it was made from.
  icons_[handle] = IconRecord{false, it->second, mask, maskIt->second};
  return handle;
}

IconHandle HeadlessBackend::CopyApplicationIcon() {
  IconHandle handle = nextHandle_++;
  IconRecord& icon = icons_[handle];
  icon.applicationIcon = true;
  // Picked from the icon file at the small-icon size of the moment.
  icon.picture.width = icon.picture.height = smallIcon_;
  return handle;
}

IconHandle HeadlessBackend::CopyIcon(IconHandle icon) {
  auto it = icons_.find(icon);
  if (it == icons_.end()) return 0;
  IconHandle handle = nextHandle_++;
  icons_[handle] = IconRecord(it->second);
  return handle;
}

void HeadlessBackend::DestroyIcon(IconHandle icon) { icons_.erase(icon); }

const HeadlessBackend::IconRecord* HeadlessBackend::Icon(IconHandle icon) const {
  auto it = icons_.find(icon);
  return it == icons_.end() ? nullptr : &it->second;
}

// Each call that answers true uses up one of the prepared refusals.
bool HeadlessBackend::ShellRefuses() {
  if (trayRefusals_ <= 0) return false;
  --trayRefusals_;
  return true;
}

TrayHandle HeadlessBackend::AddTrayIcon(TraySink* sink, IconHandle icon, const std::string& tip) {
  TrayHandle handle = nextHandle_++;
  TrayRecord& tray = trays_[handle];
  tray.sink = sink;
  const IconRecord* record = Icon(icon);
  tray.pending = {record ? *record : IconRecord{}, record != nullptr, tip};
  // The first add takes the same path as a later one, so the shell may refuse it. The handle is
  // valid all the same, and TrayIconShown tells whether the entry is there.
  ShowTrayIconAgain(handle);
  tray.modifies = 0;
  return handle;
}

void HeadlessBackend::ModifyTrayIcon(TrayHandle tray, IconHandle icon, const std::string& tip) {
  auto it = trays_.find(tray);
  if (it == trays_.end()) return;
  TrayRecord& t = it->second;
  const IconRecord* record = Icon(icon);
  // Kept even if the shell refuses below, so that adding the entry again shows the latest icon and
  // tip.
  t.pending = {record ? *record : IconRecord{}, record != nullptr, tip};
  ++t.modifies;
  // The shell changes only an entry it holds.
  if (!t.shown || ShellRefuses()) {
    t.shown = false;
    return;
  }
  ShowWhatWasGiven(t);
}

void HeadlessBackend::ShowWhatWasGiven(TrayRecord& t) {
  t.icon = t.pending.icon;
  t.hasIcon = t.pending.hasIcon;
  t.tip = t.pending.tip;
}

bool HeadlessBackend::TrayIconShown(TrayHandle tray) {
  auto it = trays_.find(tray);
  return it != trays_.end() && it->second.shown;
}

bool HeadlessBackend::ShowTrayIconAgain(TrayHandle tray) {
  auto it = trays_.find(tray);
  if (it == trays_.end()) return false;
  TrayRecord& t = it->second;
  ++t.adds;
  if (ShellRefuses()) return t.shown = false;
  ShowWhatWasGiven(t);
  return t.shown = true;
}

void HeadlessBackend::DeleteTrayIcon(TrayHandle tray) { trays_.erase(tray); }

void HeadlessBackend::ShowTrayBalloon(TrayHandle tray, const std::string& title,
                                      const std::string& text, uint32_t timeoutMs,
                                      bool respectQuietTime) {
  auto it = trays_.find(tray);
  if (it == trays_.end()) return;
  // Dropped, not queued, as the shell does.
  if (respectQuietTime && notificationState_ == UserNotificationState::QuietTime) return;
  it->second.balloons.push_back({title, text, timeoutMs, respectQuietTime});
}

void HeadlessBackend::ReturnFocusToTrayArea(TrayHandle tray) {
  if (auto it = trays_.find(tray); it != trays_.end()) ++it->second.focusReturns;
}

void HeadlessBackend::RestartShell() {
  // The new shell has no entries; the program adds each again on "TaskbarCreated".
  for (auto& [handle, tray] : trays_) ShowTrayIconAgain(handle);
}

void HeadlessBackend::TrayMouseEvent(TrayMouse event, int x, int y, TrayHandle tray) {
  // Without a handle the event goes to the first entry of trays_.
  auto it = tray ? trays_.find(tray) : trays_.begin();
  if (it != trays_.end() && it->second.sink) it->second.sink->OnTrayMouse(event, x, y);
}

void HeadlessBackend::ActOnTray(TrayAction action) {
  using M = TrayMouse;
  // Copied before the first event, so that a whole sequence reports one place even if a handler
  // moves the pointer. Mouse actions report the pointer, keyboard actions the icon's anchor.
  const ScreenPoint pointer = cursor_, anchor = trayAnchor_;
  auto send = [&](std::initializer_list<M> events, ScreenPoint at) {
    for (M event : events) TrayMouseEvent(event, at.x, at.y);
  };
  switch (action) {
    case TrayAction::Click:
      send({M::LeftDown, M::LeftUp, M::Select}, pointer);
      break;
    case TrayAction::DoubleClick:
      // A double click contains a complete single click first, so a handler for Select runs before
      // the double click and once more after it.
      send({M::LeftDown, M::LeftUp, M::Select, M::LeftDoubleClick, M::LeftUp, M::Select}, pointer);
      break;
    case TrayAction::RightClick:
      send({M::RightDown, M::RightUp, M::ContextMenu}, pointer);
      break;
    case TrayAction::SpaceOrEnter:
      send({M::KeySelect}, anchor);
      break;
    case TrayAction::MenuKey:
      send({M::ContextMenu}, anchor);
      break;
  }
}
