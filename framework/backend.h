#pragma once
// What the framework asks of the platform. The Win32 backend does it on the real API; the
// headless backend does it in-process on a virtual clock and records what a user would see.
// Everything here is called on the user-interface thread, except WakeUp.
#include <cstdint>
#include <functional>
#include <string>

#include "framework/messages.h"

using WindowHandle = uintptr_t;  // 0 = none
using TimerHandle = uintptr_t;   // 0 = none
using BitmapHandle = uintptr_t;  // 0 = none

// Receives the messages of a window created by the backend.
class WindowSink {
 public:
  virtual ~WindowSink() = default;
  // Returns true when the message was handled (its Result is then the answer).
  virtual bool Dispatch(TMessage& message) = 0;
};

struct WindowParams {
  std::string caption;
  int left = 0, top = 0, width = 0, height = 0;
  bool popup = true;  // no border and no caption bar
};

// Extended window styles the program sets.
constexpr uint32_t WS_EX_TOOLWINDOW_STYLE = 0x00000080;

class Backend {
 public:
  virtual ~Backend() = default;

  // Milliseconds since system start, wrapping at 2^32.
  virtual uint32_t TickCount() = 0;

  // Message loop. RunMessageLoop serves messages (and calls serveSynchronize whenever a
  // worker thread has woken the loop) until Quit; ProcessMessages runs what is pending once.
  virtual void RunMessageLoop(const std::function<void()>& serveSynchronize) = 0;
  virtual void ProcessMessages(const std::function<void()>& serveSynchronize) = 0;
  virtual void Quit() = 0;
  // Thread-safe: wakes the message loop so that it serves the synchronise queue.
  virtual void WakeUp() = 0;

  // Periodic timers on the user-interface thread; the period starts when the timer is created.
  virtual TimerHandle CreateTimer(uint32_t intervalMs, std::function<void()> onTick) = 0;
  virtual void DestroyTimer(TimerHandle timer) = 0;

  // A modal message box; returns the button pressed (IDOK = 1).
  virtual int ShowMessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
                         unsigned flags) = 0;

  // The hidden application window that owns every form.
  virtual WindowHandle ApplicationWindow() = 0;
  virtual WindowHandle CreateFormWindow(WindowSink* sink, const WindowParams& params) = 0;
  virtual void DestroyWindow(WindowHandle window) = 0;
  virtual void ShowWindow(WindowHandle window, bool visible) = 0;
  virtual void SetBounds(WindowHandle window, int left, int top, int width, int height) = 0;
  virtual void SetWindowColor(WindowHandle window, int32_t color) = 0;
  virtual void SetExStyle(WindowHandle window, uint32_t exStyle) = 0;
  virtual void SetTopmost(WindowHandle window) = 0;

  // Offscreen 16 × 16-sized pictures for the tray; 0 when the system refuses.
  virtual BitmapHandle CreateBitmap(int width, int height) = 0;
  virtual void DestroyBitmap(BitmapHandle bitmap) = 0;
  virtual void FillRect(BitmapHandle bitmap, int left, int top, int right, int bottom,
                        int32_t color) = 0;

  // Full path of the running executable (UTF-8).
  virtual std::string ExecutablePath() = 0;
};
