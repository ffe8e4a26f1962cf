#pragma once
// The backend on the real Windows API (UTF-16 at the edge). A hidden application window owns
// the forms, carries the timers and is woken by worker threads that wait for the
// user-interface thread.
#include <windows.h>

#include <atomic>
#include <functional>
#include <map>

#include "framework/backend.h"

// Counts of the GDI and USER objects this backend has created and not yet destroyed, so that
// a test can prove that drawing leaks nothing (GetGuiResources answers 0 under Wine).
struct HandleCounts {
  std::atomic<long> gdi{0};
  std::atomic<long> user{0};
};

class Win32Backend : public Backend {
 public:
  explicit Win32Backend(HINSTANCE instance);
  ~Win32Backend() override;

  static HandleCounts& Counts();

  uint32_t TickCount() override { return GetTickCount(); }
  void RunMessageLoop(const std::function<void()>& serveSynchronize) override;
  void ProcessMessages(const std::function<void()>& serveSynchronize) override;
  void Quit() override;
  void WakeUp() override;
  TimerHandle CreateTimer(uint32_t intervalMs, std::function<void()> onTick) override;
  void DestroyTimer(TimerHandle timer) override;
  int ShowMessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
                 unsigned flags) override;
  WindowHandle ApplicationWindow() override { return reinterpret_cast<WindowHandle>(appWindow_); }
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
  std::string ExecutablePath() override;

  // A colour value of the framework as an RGB value (system colours resolved).
  static COLORREF ToRgb(int32_t color);

 private:
  static LRESULT CALLBACK AppWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK FormWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void Dispatch(const MSG& msg);

  HINSTANCE instance_;
  HWND appWindow_ = nullptr;
  UINT_PTR nextTimerId_ = 1;
  std::map<UINT_PTR, std::function<void()>> timers_;
  std::function<void()> serveSynchronize_;
  std::map<HWND, COLORREF> windowColors_;
  bool quitPosted_ = false;
};
