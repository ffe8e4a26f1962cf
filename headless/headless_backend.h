#pragma once
// The in-process backend for tests: a virtual clock that tests move on, and a record of what
// a user would see (windows, message boxes, pictures).
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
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
  // Text drawn on a bitmap: the headless backend has no fonts, so it keeps what was asked.
  struct TextRecord {
    int x = 0, y = 0;
    std::string text;
    FontSpec font;
    bool opaque = false;
    int32_t backColor = 0;
  };
  struct BitmapRecord {
    int width = 0, height = 0;
    std::vector<int32_t> pixels;  // colour values as the canvas gave them
    std::vector<TextRecord> texts;  // since the last fill of the whole picture
  };
  struct IconRecord {
    bool applicationIcon = false;
    BitmapRecord picture;  // copied from the colour bitmap when the icon was made
    BitmapHandle maskSource = 0;
  };
  struct BalloonRecord {
    std::string title, text;
    uint32_t timeoutMs;
  };
  struct TrayRecord {
    TraySink* sink = nullptr;
    IconRecord icon;  // what the entry shows (the shell keeps its own copy)
    bool hasIcon = false;
    std::string tip;
    int adds = 0, modifies = 0;
    std::vector<BalloonRecord> balloons;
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
  // The shell restarted: every entry is added again, as after "TaskbarCreated".
  void RestartShell();
  // A mouse event on the notification-area icon (the first entry when none is named).
  void TrayMouseEvent(TrayMouse event, int x = 0, int y = 0, TrayHandle tray = 0);
  // Makes the next bitmap creations fail (after `after` more successful ones).
  void FailBitmapsAfter(int after) { bitmapFailCountdown_ = after; }
  // A path for ExecutablePath (default: a file in the current folder).
  void SetExecutablePath(std::string path) { exePath_ = std::move(path); }
  // The screen resolution the program sees (default 96).
  void SetScreenDpi(int dpi) { dpi_ = dpi; }

  // --- what a test reads -------------------------------------------------------------------
  std::vector<MessageBoxRecord> messageBoxes;
  const WindowRecord* Window(WindowHandle window) const;
  const BitmapRecord* Bitmap(BitmapHandle bitmap) const;
  size_t LiveTimers() const { return timers_.size(); }
  size_t LiveBitmaps() const { return bitmaps_.size(); }
  size_t LiveIcons() const { return icons_.size(); }
  const IconRecord* Icon(IconHandle icon) const;
  // The notification-area entries that exist now.
  const std::map<TrayHandle, TrayRecord>& TrayEntries() const { return trays_; }
  // The only entry; fails the test's expectations loudly if there is not exactly one.
  const TrayRecord* TheTrayEntry() const { return trays_.size() == 1 ? &trays_.begin()->second : nullptr; }
  WindowHandle ForegroundWindow() const { return foreground_; }
  bool QuitRequested() const { return quit_; }

  // --- Backend -----------------------------------------------------------------------------
  uint32_t TickCount() override { return now_; }
  // Worker threads do not wait on the virtual clock: their pauses cost no time.
  void Sleep(uint32_t) override { std::this_thread::yield(); }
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
  void DrawText(BitmapHandle bitmap, int x, int y, const std::string& text, const FontSpec& font,
                bool opaque, int32_t backColor) override;
  IconHandle CreateIcon(BitmapHandle mask, BitmapHandle color) override;
  IconHandle CopyApplicationIcon() override;
  IconHandle CopyIcon(IconHandle icon) override;
  void DestroyIcon(IconHandle icon) override;
  TrayHandle AddTrayIcon(TraySink* sink, IconHandle icon, const std::string& tip) override;
  void ModifyTrayIcon(TrayHandle tray, IconHandle icon, const std::string& tip) override;
  void DeleteTrayIcon(TrayHandle tray) override;
  void ShowTrayBalloon(TrayHandle tray, const std::string& title, const std::string& text,
                       uint32_t timeoutMs) override;
  void SetForegroundWindow(WindowHandle window) override { foreground_ = window; }
  std::string ExecutablePath() override { return exePath_; }
  int ScreenDpi() override { return dpi_; }

  // --- shell: what would have been opened, in order ------------------------------------------
  struct ShellOpenRecord {
    std::string target, workingFolder;
  };
  std::vector<ShellOpenRecord> shellOpens;
  void OpenWithShell(const std::string& target, const std::string& workingFolder) override {
    shellOpens.push_back({target, workingFolder});
  }

  // --- text controls: kept with the windows (Send reaches them), their looks here ---------------
  struct TextControlRecord {
    WindowHandle parent = 0;
    TextLook look;
  };
  // The control's record while it exists, else nullptr.
  const TextControlRecord* TextControl(WindowHandle control) const {
    auto it = textControls_.find(control);
    return it == textControls_.end() || !Window(control) ? nullptr : &it->second;
  }
  WindowHandle CreateTextControl(WindowHandle parent, WindowSink* sink, int left, int top,
                                 int width, int height) override;
  void SetTextLook(WindowHandle control, const TextLook& look) override {
    if (auto it = textControls_.find(control); it != textControls_.end()) it->second.look = look;
  }
  void DestroyTextControl(WindowHandle control) override {
    DestroyWindow(control);
    textControls_.erase(control);
  }

 private:
  std::map<WindowHandle, TextControlRecord> textControls_;

 public:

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
  std::map<IconHandle, IconRecord> icons_;
  std::map<TrayHandle, TrayRecord> trays_;
  WindowHandle foreground_ = 0;
  std::mutex postedMutex_;
  std::deque<std::function<void()>> posted_;
  bool woken_ = false;
  bool quit_ = false;
  int bitmapFailCountdown_ = -1;
  WindowHandle appWindow_;
  std::string exePath_ = "Velmora.exe";
  int dpi_ = 96;
};
