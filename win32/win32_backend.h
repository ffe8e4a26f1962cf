#pragma once
// The backend on the real Windows API (UTF-16 at the edge). A hidden application window owns
// the forms, carries the timers and is woken by worker threads that wait for the
// user-interface thread.
#include <windows.h>

#include <atomic>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include <memory>
#include <string>

#include "framework/backend.h"
#include "win32/handles.h"

class Win32Backend : public Backend {
 public:
  // Registers the window classes (named from classPrefix) and creates the application window.
  // Raises Exception, naming the step and the system's error code, when the system refuses:
  // without that window no timer fires and no worker thread is ever served.
  explicit Win32Backend(HINSTANCE instance, const std::wstring& classPrefix = L"Velmora");
  ~Win32Backend() override;

  // The GDI and USER objects this backend has created and not yet destroyed (win32/handles.h).
  static HandleCounts& Counts() { return GuiCounts(); }

  uint32_t TickCount() override { return GetTickCount(); }
  void Sleep(uint32_t ms) override { ::Sleep(ms); }
  void RunMessageLoop(const std::function<void()>& serveSynchronize) override;
  void ProcessMessages(const std::function<void()>& serveSynchronize) override;
  void Quit() override;
  void WakeUp() override;
  TimerHandle CreateTimer(uint32_t intervalMs, std::function<void()> onTick) override;
  void DestroyTimer(TimerHandle timer) override;
  int ShowMessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
                 unsigned flags) override;
  int ShowTimedMessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
                          unsigned flags, uint32_t timeoutMs) override;
  bool DesktopVisible() override;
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
  void DrawText(BitmapHandle bitmap, int x, int y, const std::string& text, const FontSpec& font,
                bool opaque, int32_t backColor) override;
  IconHandle CreateIcon(BitmapHandle mask, BitmapHandle color) override;
  IconHandle CopyApplicationIcon() override;
  IconHandle CopyIcon(IconHandle icon) override;
  void DestroyIcon(IconHandle icon) override;
  TrayHandle AddTrayIcon(TraySink* sink, IconHandle icon, const std::string& tip) override;
  void ModifyTrayIcon(TrayHandle tray, IconHandle icon, const std::string& tip) override;
  void DeleteTrayIcon(TrayHandle tray) override;
  bool TrayIconShown(TrayHandle tray) override;
  bool ShowTrayIconAgain(TrayHandle tray) override;
  void ShowTrayBalloon(TrayHandle tray, const std::string& title, const std::string& text,
                       uint32_t timeoutMs, bool respectQuietTime) override;
  void ReturnFocusToTrayArea(TrayHandle tray) override;
  UserNotificationState NotificationState() override;
  void SetForegroundWindow(WindowHandle window) override;
  WindowHandle LastActivePopup(WindowHandle window) override;
  bool IsForegroundWindow(WindowHandle window) override;
  void SetForegroundToDesktop() override;
  bool RunningUnderWine() override;
  uint16_t DisplayLanguage() override;
  std::string ExecutablePath() override;
  std::optional<std::string> FinalPathName(const std::string& path) override;
  uint64_t ProgramVersion() override;
  int ScreenDpi() override;

  // The exit code when a message box is asked for while VELMORA_NO_MODAL_BOXES is set.
  static constexpr int kModalBoxExitCode = 4;

  // --- the interactive tray: popup menus, hotkeys, pointer, painting (tray_ui_win32.cpp) ---
  int TrackPopupMenu(WindowHandle owner, const std::vector<MenuEntry>& items, int x, int y) override;
  bool RegisterHotKey(WindowHandle window, int32_t id, uint32_t modifiers, uint32_t key) override;
  bool UnregisterHotKey(WindowHandle window, int32_t id) override;
  void DiscardPendingHotKeys(WindowHandle window, int32_t id) override;
  ScreenPoint CursorPos() override;
  ScreenPoint ScreenSize() override;
  uint32_t DoubleClickTime() override;
  ScreenPoint MeasureText(const std::string& text, const FontSpec& font) override;
  void PaintWindow(WindowHandle window, const std::vector<WindowFill>& fills,
                   const std::vector<WindowText>& texts) override;
  int32_t RgbOf(int32_t color) override { return static_cast<int32_t>(ToRgb(color)); }
  void EraseWithWallpaper(WindowHandle window, uintptr_t dc) override;
  void InvalidateWindow(WindowHandle window) override;
  void BeginWindowDrag(WindowHandle window) override;

  // --- shell (shell_win32.cpp) ---------------------------------------------------------------
  void OpenWithShell(const std::string& target, const std::string& workingFolder) override;
  // Tests only: when set, receives what would go to ShellExecuteW (owner, verb, file, folder,
  // show command) instead of the shell, so that no browser or mail program starts.
  using ShellExecuteHook = std::function<void(HWND, const std::wstring&, const std::wstring&,
                                              const std::wstring&, int)>;
  static ShellExecuteHook shellExecuteHookForTests;

  // --- text controls (text_controls_win32.cpp) -------------------------------------------------
  WindowHandle CreateTextControl(WindowHandle parent, WindowSink* sink, int left, int top,
                                 int width, int height) override;
  void SetTextLook(WindowHandle control, const TextLook& look) override;
  void DestroyTextControl(WindowHandle control) override;

  // Dialogs (dialog_window_win32.cpp), child controls (controls_win32.cpp) and what is read and
  // set on them (control_access_win32.cpp).
  void RunModal(WindowHandle dialog, const std::function<bool()>& done) override;
  WindowHandle CreateControl(WindowSink* sink, const ControlParams& params) override;
  void SetControlDpi(WindowHandle control, int dpi) override;
  void SetControlText(WindowHandle control, const std::string& text) override;
  std::string ControlText(WindowHandle control) override;
  void EnableControl(WindowHandle control, bool enabled) override;
  void SetFocus(WindowHandle control) override;
  WindowHandle FocusedControl() override;
  void SetChecked(WindowHandle control, bool checked) override;
  bool Checked(WindowHandle control) override;
  void SetRange(WindowHandle control, int min, int max) override;
  void SetPosition(WindowHandle control, int position) override;
  int Position(WindowHandle control) override;
  void AddItem(WindowHandle control, const std::string& text) override;
  void SetItemIndex(WindowHandle control, int index) override;
  int ItemIndex(WindowHandle control) override;
  void SetShortCut(WindowHandle control, uint16_t shortCut) override;
  uint16_t ShortCut(WindowHandle control) override;
  TreeItem AddTreeItem(WindowHandle tree, TreeItem parent, const std::string& text) override;
  void ExpandTreeItem(WindowHandle tree, TreeItem item) override;
  void SelectTreeItem(WindowHandle tree, TreeItem item) override;
  TreeItem SelectedTreeItem(WindowHandle tree) override;
  std::string TreeItemText(WindowHandle tree, TreeItem item) override;
  void SetTextLimit(WindowHandle edit, int characters) override;
  void SetTextArea(WindowHandle edit, int left, int top, int right, int bottom) override;
  int ClientWidth(WindowHandle control) override;
  int ClientHeight(WindowHandle control) override;
  int ControlFontHeight(WindowHandle control) override;
  int TextWidthNeeded(WindowHandle control) override;
  int DialogTextWidth(const std::string& text, int dpi) override;
  std::string KeyNameText(uint8_t virtualKey) override;
  int SystemFontHeight() override;
  int BorderHeight() override;
  int ScrollArrowWidth() override;
  int ScrollArrowHeight() override;
  void Beep() override;
  void PaintSwatch(WindowHandle control, bool sunken, int32_t color) override;
  void CursorPos(WindowHandle control, int& x, int& y) override;
  bool PickColor(WindowHandle owner, uint32_t flags, int32_t& color) override;

  // --- at home on a user's desktop (monitors_win32.cpp, instance_win32.cpp,
  // startup_entry_win32.cpp) ---
  ScreenRect WorkAreaAt(ScreenPoint point) override;
  int MonitorDpiAt(ScreenPoint point) override;
  bool ClaimInstance(std::function<InstanceAnswer(const std::string& request)> takes,
                     std::function<void(const std::string& request)> serve) override;
  HandOver HandToRunningInstance(const std::string& request, uint32_t waitMs) override;
  void PauseBeforeRetry(uint32_t ms) override { ::Sleep(ms); }
  std::optional<std::string> StartupEntry(const std::string& name) override;
  bool SetStartupEntry(const std::string& name, const std::string& command) override;
  bool RemoveStartupEntry(const std::string& name) override;
  std::string UserDataFolder() override;

  // A colour value of the framework as an RGB value (system colours resolved).
  static COLORREF ToRgb(int32_t color);

  // --- display resolution and the tray picture's size (display_win32.cpp) ---
  int SmallIconSize() override;
  int TextWidth(const std::string& text, const FontSpec& font) override;
  void SetDisplayChangeHandler(std::function<void()> handler) override;

  // --- high contrast (contrast_win32.cpp) ---
  std::optional<HighContrastTheme> HighContrast() override;
  TaskbarLook ReadTaskbarLook() override;
  void SetColorChangeHandler(std::function<void()> handler) override;

 private:
  static LRESULT CALLBACK AppWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK FormWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void Dispatch(const MSG& msg);
  // The modal dialogs whose loops run now, the latest last: a loop inside one of them (a run's
  // pump) still gives the dialog its keyboard (Tab, Enter, Esc).
  std::vector<HWND> modalDialogs_;
  // --- the notification-area icon (tray_icon_win32.cpp) ---
  static constexpr UINT kTrayMessage = WM_APP + 2;
  struct TrayEntry {
    TraySink* sink;
    OwnedIcon icon;  // our own copy, for adding the entry again after a shell restart
    std::wstring tip;
    bool shown = false;  // the shell took the latest add or change
    // The shell took the current protocol for the entry: its messages carry the event and the
    // id in lParam and a point in wParam.
    bool currentProtocol = false;
  };
  bool NotifyTray(DWORD message, UINT_PTR id, const TrayEntry& entry);
  // After every add: the current protocol, in which the keyboard reaches the icon.
  void AskForCurrentProtocol(UINT_PTR id, TrayEntry& entry);
  void OnTrayMessage(WPARAM wParam, LPARAM lParam);
  void ReAddTrayIcons();
  HFONT FontFor(const FontSpec& font);
  void Teardown();

  HINSTANCE instance_;
  std::wstring appClass_, formClass_;
  bool appClassRegistered_ = false, formClassRegistered_ = false;
  HWND appWindow_ = nullptr;
  UINT_PTR nextTimerId_ = 1;
  std::map<UINT_PTR, std::function<void()>> timers_;
  std::function<void()> serveSynchronize_;
  std::map<HWND, COLORREF> windowColors_;
  bool quitPosted_ = false;
  UINT taskbarCreated_ = 0;
  UINT_PTR nextTrayId_ = 1;
  std::map<UINT_PTR, TrayEntry> trays_;
  std::vector<std::pair<std::wstring, GdiFont>> fonts_;  // the most recently used last
  int logPixelsY_ = 0;

  // --- display changes (display_win32.cpp) ---
  static bool IsDisplayChangeMessage(UINT msg);
  void NotifyDisplayChange();
  std::function<void()> displayChanged_;

  // --- colour changes (contrast_win32.cpp) ---
  static bool IsColorChangeMessage(UINT msg);
  void NotifyColorChange();
  std::function<void()> colorChanged_;

  // Dialogs and child controls.
  struct ControlEntry {
    WindowSink* sink;
    ControlKind kind;
    WNDPROC original;  // the system control's own procedure (0 for our own classes)
    ChildWindow window;  // counted until the entry goes, at the control's WM_NCDESTROY
    bool sunken = false;
    COLORREF swatch = 0;
    int dpi = 96;          // the resolution its font and sizes are made for
    int thumbLength = 0;   // track bars: the slider's length at 96 DPI
  };
  HWND CreateDialogWindow(WindowSink* sink, const WindowParams& params);
  // Hands a control's notification to its sink; true when the message was one.
  bool ReflectNotification(UINT msg, WPARAM wParam, LPARAM lParam);
  // The dialog font at a resolution; each one made is kept for the program's life.
  HFONT DialogFont(int dpi);
  // Gives the control the font and the sizes of its resolution.
  void ApplyControlDpi(HWND hwnd, const ControlEntry& entry);
  // What a drop-down list adds below its own height for the list it opens; 0 for others.
  int DropDownHeight(HWND control) const;
  static LRESULT CALLBACK ControlWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  std::map<HWND, ControlEntry> controls_;
  std::map<std::pair<int, bool>, GdiFont> dialogFonts_;  // by resolution, and Japanese or not
  bool controlClassRegistered_ = false;

  // The claimed single-copy name and the window later starts hand over to (instance_win32.cpp).
  std::shared_ptr<void> singleCopy_;
};
