#pragma once
// The in-process backend for tests: a virtual clock that tests move on, and a record of what
// a user would see (windows, message boxes, pictures).
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "framework/backend.h"

class HeadlessBackend : public Backend {
 public:
  struct MessageBoxRecord {
    WindowHandle owner;
    std::string text;
    std::string caption;
    unsigned flags;
  };
  struct WindowRecord {
    WindowSink* sink = nullptr;
    std::string caption;
    bool visible = false;
    int left = 0, top = 0, width = 0, height = 0;
    int32_t color = 0;
    uint32_t exStyle = 0;
    bool topmost = false;
  };
  struct BitmapRecord {
    int width = 0, height = 0;
    std::vector<int32_t> pixels;  // colour values as the canvas gave them
  };

  HeadlessBackend();

  // --- the virtual clock -------------------------------------------------------------------
  // Moves the clock on by ms, firing every timer that falls due on the way, in order of time
  // (timers due at the same moment in order of creation), with posted messages served between.
  void Advance(uint32_t ms);
  // Moves the clock without serving anything, as time spent inside a handler would.
  void Spend(uint32_t ms) { now_ += ms; }
  void SetTickCount(uint32_t now) { now_ = now; }
  uint32_t Now() const { return now_; }

  // --- what a test drives ------------------------------------------------------------------
  // Queues a message for the loop, as the system would post it.
  void Post(std::function<void()> message);
  // Delivers a window message at once and returns its result; unhandled messages answer 0.
  intptr_t Send(WindowHandle window, uint32_t msg, uintptr_t wParam = 0, intptr_t lParam = 0);
  // Makes the next bitmap creations fail (after `after` more successful ones).
  void FailBitmapsAfter(int after) { bitmapFailCountdown_ = after; }
  // A path for ExecutablePath (default: a file in the current folder).
  void SetExecutablePath(std::string path) { exePath_ = std::move(path); }

  // --- what a test reads -------------------------------------------------------------------
  std::vector<MessageBoxRecord> messageBoxes;
  const WindowRecord* Window(WindowHandle window) const;
  const BitmapRecord* Bitmap(BitmapHandle bitmap) const;
  size_t LiveTimers() const { return timers_.size(); }
  size_t LiveBitmaps() const { return bitmaps_.size(); }
  bool QuitRequested() const { return quit_; }

  // --- Backend -----------------------------------------------------------------------------
  uint32_t TickCount() override { return now_; }
  void RunMessageLoop(const std::function<void()>& serveSynchronize) override;
  void ProcessMessages(const std::function<void()>& serveSynchronize) override;
  void Quit() override { quit_ = true; }
  void WakeUp() override;
  TimerHandle CreateTimer(uint32_t intervalMs, std::function<void()> onTick) override;
  void DestroyTimer(TimerHandle timer) override;
  int ShowMessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
                 unsigned flags) override;
  WindowHandle ApplicationWindow() override { return appWindow_; }
  WindowHandle CreateFormWindow(WindowSink* sink, const WindowParams& params) override;
  void DestroyWindow(WindowHandle window) override;
  void ShowWindow(WindowHandle window, bool visible) override;
  void SetBounds(WindowHandle window, int left, int top, int width, int height) override;
  void SetWindowColor(WindowHandle window, int32_t color) override;
  void SetExStyle(WindowHandle window, uint32_t exStyle) override;
  void SetTopmost(WindowHandle window) override;
  BitmapHandle CreateBitmap(int width, int height) override;
  void DestroyBitmap(BitmapHandle bitmap) override;
  void FillRect(BitmapHandle bitmap, int left, int top, int right, int bottom, int32_t color) override;
  std::string ExecutablePath() override { return exePath_; }

 private:
  struct Timer {
    uint32_t interval;
    uint64_t due;  // on the unwrapped clock
    std::function<void()> onTick;
  };
  bool ServePending(const std::function<void()>& serveSynchronize);

  uint32_t now_ = 0;
  uint64_t elapsed_ = 0;  // unwrapped time, for ordering timers
  uintptr_t nextHandle_ = 1;
  std::map<TimerHandle, Timer> timers_;
  std::map<WindowHandle, WindowRecord> windows_;
  std::map<BitmapHandle, BitmapRecord> bitmaps_;
  std::mutex postedMutex_;
  std::deque<std::function<void()>> posted_;
  bool woken_ = false;
  bool quit_ = false;
  int bitmapFailCountdown_ = -1;
  WindowHandle appWindow_;
  std::string exePath_ = "Velmora.exe";
};
