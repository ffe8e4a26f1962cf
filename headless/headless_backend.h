#pragma once
// The in-process backend for tests: a virtual clock that tests move on, and a record of what
// a user would see (windows, message boxes, pictures).
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/backend.h"
#include "framework/version.h"
#include "framework/messages.h"
#include "headless/headless_records.h"

class HeadlessBackend : public Backend {
 public:
  // The records a test reads (headless_records.h), under their old names too.
  using MessageBoxRecord = headless::MessageBoxRecord;
  using WindowRecord = headless::WindowRecord;
  using TextRecord = headless::TextRecord;
  using BitmapRecord = headless::BitmapRecord;
  using IconRecord = headless::IconRecord;
  using BalloonRecord = headless::BalloonRecord;
  using TrayRecord = headless::TrayRecord;
  using MenuRecord = headless::MenuRecord;
  using HotKeyRecord = headless::HotKeyRecord;
  using ShellOpenRecord = headless::ShellOpenRecord;
  using TextControlRecord = headless::TextControlRecord;
  using TreeNode = headless::TreeNode;
  using ControlRecord = headless::ControlRecord;
  using ColorDialogRecord = headless::ColorDialogRecord;
  // Text drawn on a bitmap: the headless backend has no fonts, so it keeps what was asked.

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
  // The session ends as the system ends it: every top-level window is asked
  // (WM_QUERYENDSESSION), then each is told whether the session really ends (WM_ENDSESSION
  // TRUE) or not (FALSE: a window refused, or the user cancelled on the system's list of
  // programs that keep it from ending). Returns whether it ended.
  bool EndSession(bool userCancels = false);
  // The shell restarted: every entry is added again, as after "TaskbarCreated".
  void RestartShell();
  // The shell refuses the next `count` adds and changes of entries (a busy shell at logon).
  void RefuseTrayCalls(int count) { trayRefusals_ = count; }
  // A mouse event on the notification-area icon (the first entry when none is named).
  void TrayMouseEvent(TrayMouse event, int x = 0, int y = 0, TrayHandle tray = 0);
  // What the user does on the icon, delivered as the shell of the current protocol reports it:
  // the mouse's at the cursor, the keyboard's at the icon's anchor.
  enum class TrayAction { Click, DoubleClick, RightClick, SpaceOrEnter, MenuKey };
  void ActOnTray(TrayAction action);
  // The icon's top-left corner on the screen, which the keyboard's events carry.
  void SetTrayAnchor(int x, int y) { trayAnchor_ = {x, y}; }
  // Makes the next bitmap creations fail (after `after` more successful ones).
  void FailBitmapsAfter(int after) { bitmapFailCountdown_ = after; }
  // A path for ExecutablePath (default: a file in the current folder).
  void SetExecutablePath(std::string path) { exePath_ = std::move(path); }
  // The screen resolution the program sees (default 96).
  void SetScreenDpi(int dpi) { dpi_ = dpi; }
  // Makes timer creation fail, as when the system has no timer left.
  void FailTimers(bool fail) { failTimers_ = fail; }

  // --- modal loops (modal_headless.cpp) ----------------------------------------------------
  // On the system a message box, a modal dialog and a popup menu each run a loop of their own,
  // in which timers, hotkeys, tray clicks and posted messages keep arriving and their handlers
  // run. So here: whatever a driver does while one is up (moves the clock on, presses a hotkey,
  // clicks the tray, chooses a menu item) is served inside it.
  // What the user does while the next message box is up; returns the button pressed (IDOK = 1).
  void OnNextMessageBox(std::function<int(const MessageBoxRecord&)> driver) {
    boxDrivers_.push_back(std::move(driver));
  }
  // Drives every box no OnNextMessageBox scripts (none: the box waits the dwell, then OK).
  std::function<int(const MessageBoxRecord&)> messageBoxDriver;
  // Drives every modal dialog no OnNextModal scripts.
  std::function<void(WindowHandle dialog)> modalDriver;
  // The time a user takes over a box, dialog or menu that nothing scripts: the clock moves on
  // by this inside its loop, firing the timers that fall due (default 0: answered at once).
  void SetModalDwell(uint32_t ms) { modalDwell_ = ms; }
  // Nobody sits at the desktop (a task runs at night): a box that waits for the user is
  // counted in boxesNobodyAnswers (on a real machine it would wait for ever) and then let go;
  // a box that closes by itself stays up for its whole time.
  void SetNobodyAtTheDesktop(bool away) { nobodyThere_ = away; }
  int boxesNobodyAnswers = 0;
  // The process's window station is not the interactive one: nobody can see its windows.
  void SetDesktopVisible(bool visible) { desktopVisible_ = visible; }
  // Message boxes up now, and the most that were ever up one inside another.
  int OpenMessageBoxes() const { return openBoxes_; }
  int deepestBoxNesting = 0;

  // --- what a test reads -------------------------------------------------------------------
  std::vector<MessageBoxRecord> messageBoxes;
  const WindowRecord* Window(WindowHandle window) const;
  const BitmapRecord* Bitmap(BitmapHandle bitmap) const;
  size_t LiveTimers() const { return timers_.size(); }
  size_t LiveWindows() const { return windows_.size(); }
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
  int ShowTimedMessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
                          unsigned flags, uint32_t timeoutMs) override;
  bool DesktopVisible() override { return desktopVisible_; }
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
  bool TrayIconShown(TrayHandle tray) override;
  bool ShowTrayIconAgain(TrayHandle tray) override;
  void ShowTrayBalloon(TrayHandle tray, const std::string& title, const std::string& text,
                       uint32_t timeoutMs, bool respectQuietTime) override;
  void ReturnFocusToTrayArea(TrayHandle tray) override;
  // --- the user's state and colours (user_state_headless.cpp) ---
  // What the shell's notification state reports (default: it accepts notifications). In quiet
  // time the shell drops every balloon that respects it.
  void SetNotificationState(UserNotificationState state) { notificationState_ = state; }
  UserNotificationState NotificationState() override { return notificationState_; }
  // The user switches a high-contrast theme on (its colours), to another, or off (nothing): the
  // change is announced at once, as the system broadcasts it.
  void SetHighContrast(std::optional<HighContrastTheme> theme);
  std::optional<HighContrastTheme> HighContrast() override { return highContrast_; }
  // The system's taskbar takes another look (it starts as Windows 11's dark one): another
  // Windows, visual style, composition or colour; announced as the system announces a change.
  void SetTaskbarLook(const TaskbarLook& look);
  // The user of Windows 10 or 11 switches the taskbar between dark and light.
  void SetTaskbarLight(bool light);
  TaskbarLook ReadTaskbarLook() override { return taskbarLook_; }
  void SetColorChangeHandler(std::function<void()> handler) override { colorChanged_ = std::move(handler); }
  // The foreground as the system moves it (foreground_headless.cpp): hiding the foreground
  // window gives the foreground back to the window that had it before it, as Windows does, or
  // to Wine's taskbar when the program runs under Wine.
  // Also what the user does to switch windows (Alt+Tab, a click on another program).
  void SetForegroundWindow(WindowHandle window) override;
  // What keys reach while the foreground is not the program's: another program keeps them
  // (PressKey's keys and TypeText's text), and those a disabled window of ours drops.
  std::vector<uint8_t> keysElsewhere;
  std::string typedElsewhere;
  int keysLost = 0;
  int keysToBoxes = 0;  // keys that reached a message box of ours
  bool IsForegroundWindow(WindowHandle window) override { return window && window == foreground_; }
  // Every window of ours has the application's window as its top-level owner: the last one
  // activated (or a message box that came up, which activates itself in its thread), while it
  // is there, else that owner; 0 when it is hidden or disabled.
  WindowHandle LastActivePopup(WindowHandle window) override;
  // The message box up now (the innermost), 0 when none is.
  WindowHandle MessageBoxWindow() const { return boxWindows_.empty() ? 0 : boxWindows_.back(); }
  void SetForegroundToDesktop() override { SetForegroundWindow(kDesktopWindow); }
  bool RunningUnderWine() override { return underWine_; }
  void SetRunningUnderWine(bool wine) { underWine_ = wine; }
  uint16_t DisplayLanguage() override { return displayLanguage; }
  uint16_t displayLanguage = 0x0411;  // a Japanese Windows, unless a test says otherwise
  // Windows of the system and of other programs, for where the foreground goes.
  static constexpr WindowHandle kDesktopWindow = ~WindowHandle{0};
  static constexpr WindowHandle kWineTaskbar = ~WindowHandle{0} - 1;
  static constexpr WindowHandle kOtherProgramWindow = ~WindowHandle{0} - 2;
  // Every window the foreground went to, in order.
  std::vector<WindowHandle> foregroundChanges;
  std::string ExecutablePath() override { return exePath_; }
  int ScreenDpi() override { return dpi_; }

  // --- display resolution and the tray picture's size (headless_display.cpp) ---
  // The small-icon size the shell asks for (default 16).
  void SetSmallIconSize(int size) { smallIcon_ = size; }
  // The user changes the display scale: a new resolution and small-icon size, and the change
  // notification delivered at once, as the system sends it.
  void ChangeDisplay(int dpi, int smallIconSize);
  int SmallIconSize() override { return smallIcon_; }
  // No fonts here: every character is taken to be half as wide as the font is high, rounded up
  // (a font given in points is (points × DPI / 72) high).
  int TextWidth(const std::string& text, const FontSpec& font) override;
  void SetDisplayChangeHandler(std::function<void()> handler) override { displayChanged_ = std::move(handler); }

  // --- the interactive tray (popup menus, hotkeys, pointer, painting) ----------------------
  // Every menu shown, in order; menuChoice picks the command of the menu being shown (0 or no
  // chooser: the user dismissed it).
  std::vector<MenuRecord> shownMenus;
  std::function<int(const MenuRecord&)> menuChoice;
  // The id of the command reached by the captions (a submenu's caption, then its item's); 0
  // when there is none.
  static int MenuCommand(const std::vector<MenuEntry>& items, const std::vector<std::string>& path);
  // The next menu shown: the user chooses the item of that caption path (empty: dismisses it).
  void ChooseNextMenu(std::vector<std::string> path);
  // Registrations as the system keeps them, in order.
  const std::vector<HotKeyRecord>& HotKeys() const { return hotKeys_; }
  // Another program holds the combination: registering it fails.
  void HoldHotKeyElsewhere(uint32_t modifiers, uint32_t key) { heldElsewhere_.push_back({0, 0, modifiers, key}); }
  // The user presses the combination: WM_HOTKEY is posted to the window that registered it.
  // False when no registration of this program has it.
  bool PressHotKey(uint32_t modifiers, uint32_t key);
  // The user holds the combination down for heldMs while the clock moves on: the first press,
  // then the keyboard's repeats (after 500 ms, every 33 ms) unless the registration asked for
  // none. Returns the presses posted (0: no registration has it).
  int HoldHotKey(uint32_t modifiers, uint32_t key, uint32_t heldMs);
  void DiscardPendingHotKeys(WindowHandle window, int32_t id) override;
  void SetCursorPos(int x, int y) { cursor_ = {x, y}; }
  // What the user does while the system's move loop has the mouse (BeginWindowDrag): move the
  // pointer, say; the loop ends when this returns, as at the button's release.
  std::function<void(WindowHandle window)> duringWindowDrag;
  void SetScreenSize(int width, int height) { screen_ = {width, height}; }
  void SetDoubleClickTime(uint32_t ms) { doubleClickTime_ = ms; }
  // Paints every shown window that needs it (the loop does this once it is idle).
  void PaintPending();

  int TrackPopupMenu(WindowHandle owner, const std::vector<MenuEntry>& items, int x, int y) override;
  bool RegisterHotKey(WindowHandle window, int32_t id, uint32_t modifiers, uint32_t key) override;
  bool UnregisterHotKey(WindowHandle window, int32_t id) override;
  ScreenPoint CursorPos() override { return cursor_; }
  ScreenPoint ScreenSize() override { return screen_; }
  uint32_t DoubleClickTime() override { return doubleClickTime_; }
  // Headless text has no font: per byte half the font's height (PixelHeight), lines of that
  // height plus one.
  ScreenPoint MeasureText(const std::string& text, const FontSpec& font) override;
  void PaintWindow(WindowHandle window, const std::vector<WindowFill>& fills,
                   const std::vector<WindowText>& texts) override;
  // Plain colours stand for themselves; every system colour reads as silver here.
  int32_t RgbOf(int32_t color) override { return color < 0 ? 0x00C0C0C0 : color; }
  void EraseWithWallpaper(WindowHandle window, uintptr_t dc) override;
  void InvalidateWindow(WindowHandle window) override;
  void BeginWindowDrag(WindowHandle window) override;

  // --- shell: what would have been opened, in order ------------------------------------------
  std::vector<ShellOpenRecord> shellOpens;
  void OpenWithShell(const std::string& target, const std::string& workingFolder) override {
    shellOpens.push_back({target, workingFolder});
  }

  // --- text controls: kept with the windows (Send reaches them), their looks here ---------------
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

  // --- Dialogs and child controls --------------------------------------------------------
  const ControlRecord* Control(WindowHandle control) const;
  // The controls inside a window, at any depth, in creation order (which is the tab order).
  std::vector<WindowHandle> Descendants(WindowHandle window) const;
  // The first control inside the window whose caption or tree item text is the given one.
  WindowHandle FindControl(WindowHandle window, const std::string& caption) const;
  // Whether the window takes input (the program's windows are disabled under a modal dialog).
  bool WindowEnabled(WindowHandle window) const { return !disabled_.count(window); }
  // The dialog shown modally now, 0 when none.
  WindowHandle ModalDialog() const { return modal_.empty() ? 0 : modal_.back(); }
  // What the user does in the next modal dialog, run when its loop starts; when it leaves the
  // dialog open, the loop closes it with the close box and counts it in modalsLeftOpen.
  void OnNextModal(std::function<void(WindowHandle dialog)> driver) { modalDrivers_.push_back(std::move(driver)); }
  int modalsLeftOpen = 0;
  // The user's own actions on controls, as the platform reports them to the program.
  void Click(WindowHandle control);
  void PressKey(uint8_t vk, bool shift = false);
  void TypeText(const std::string& text);
  void ScrollTo(WindowHandle trackBar, int position);
  void Pick(WindowHandle comboList, int index);
  void EnterShortCut(WindowHandle hotKey, uint16_t shortCut);
  void ClickArrow(WindowHandle upDown, bool up);
  void MoveCursor(WindowHandle control, int x, int y);
  // Heights the metrics report (defaults: 12, 12, 1) and the scroll-arrow size (16 × 16).
  void SetFontHeights(int controlFont, int systemFont) { controlFontHeight_ = controlFont; systemFontHeight_ = systemFont; }
  void SetBorderHeight(int height) { borderHeight_ = height; }
  // The colour dialog's answers, in order; with none left the user cancels.
  void AnswerColorDialog(std::optional<int32_t> answer) { colorAnswers_.push_back(answer); }
  std::vector<ColorDialogRecord> colorDialogs;
  int beeps = 0;
  size_t LiveControls() const { return controls_.size(); }

  void RunModal(WindowHandle dialog, const std::function<bool()>& done) override;
  WindowHandle CreateControl(WindowSink* sink, const ControlParams& params) override;
  void SetControlDpi(WindowHandle control, int dpi) override;
  void SetControlText(WindowHandle control, const std::string& text) override;
  std::string ControlText(WindowHandle control) override;
  void EnableControl(WindowHandle control, bool enabled) override;
  void SetFocus(WindowHandle control) override;
  WindowHandle FocusedControl() override { return focus_; }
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
  // The control font's height at the control's resolution.
  int ControlFontHeight(WindowHandle control) override;
  int TextWidthNeeded(WindowHandle control) override;
  int DialogTextWidth(const std::string& text, int dpi) override;
  std::string KeyNameText(uint8_t virtualKey) override;
  int SystemFontHeight() override { return systemFontHeight_; }
  int BorderHeight() override { return borderHeight_; }
  int ScrollArrowWidth() override { return 16; }
  int ScrollArrowHeight() override { return 16; }
  void Beep() override { ++beeps; }
  void PaintSwatch(WindowHandle control, bool sunken, int32_t color) override;
  void CursorPos(WindowHandle control, int& x, int& y) override;
  bool PickColor(WindowHandle owner, uint32_t flags, int32_t& color) override;

 private:
  struct Timer {
    uint32_t interval;
    uint64_t due;  // on the unwrapped clock
    std::function<void()> onTick;
  };
  bool ServePending(const std::function<void()>& serveSynchronize);
  // A queued message; a hotkey press names its window and id, so that it can be taken back.
  struct PostedMessage {
    std::function<void()> run;
    WindowHandle hotKeyWindow = 0;
    int32_t hotKeyId = 0;
  };
  void PostHotKey(WindowHandle window, int32_t id);
  const HotKeyRecord* HotKeyOf(uint32_t modifiers, uint32_t key) const;
  // The foreground and the keyboard (foreground_headless.cpp).
  bool IsOurs(WindowHandle window) const;
  void TellActivation(WindowHandle losing, WindowHandle taking);
  // The window of ours the keys go to now, or 0; elsewhere when another program has them.
  WindowHandle KeyboardWindow(bool& elsewhere) const;
  // A loop of a box, dialog or menu that nothing scripts: what is pending, then the dwell.
  void DwellInModalLoop();
  // A font's height in pixels: the one given, else its points at the screen's resolution,
  // rounded as the system rounds them.
  int PixelHeight(const FontSpec& font) const;

  uint32_t now_ = 0;
  uint64_t elapsed_ = 0;  // unwrapped time, for ordering timers
  uintptr_t nextHandle_ = 1;
  std::map<TimerHandle, Timer> timers_;
  std::map<WindowHandle, WindowRecord> windows_;
  std::map<BitmapHandle, BitmapRecord> bitmaps_;
  std::map<IconHandle, IconRecord> icons_;
  std::map<TrayHandle, TrayRecord> trays_;
  WindowHandle foreground_ = 0;
  std::vector<WindowHandle> formerForeground_;  // the windows that had it, the latest last
  bool underWine_ = false;
  void GiveBackForeground(WindowHandle hidden);
  std::mutex postedMutex_;
  std::deque<PostedMessage> posted_;
  bool woken_ = false;
  bool quit_ = false;
  // What serves the synchronise queue, as the application's loop gave it: nested loops serve
  // worker threads' calls too.
  std::function<void()> serveSynchronize_;
  std::deque<std::function<int(const MessageBoxRecord&)>> boxDrivers_;
  uint32_t modalDwell_ = 0;
  bool nobodyThere_ = false;
  bool desktopVisible_ = true;

  int openBoxes_ = 0;
  // Message boxes as windows: each disables its owner while it is up (unless it was disabled
  // already) and is the last active popup from when it shows.
  std::vector<WindowHandle> boxWindows_;
  WindowHandle lastActive_ = 0;
  WindowHandle OpenBoxWindow(WindowHandle owner, const std::string& caption, bool& disabledOwner);
  void CloseBoxWindow(WindowHandle box, WindowHandle owner, bool disabledOwner);
  int trayRefusals_ = 0;
  bool ShellRefuses();
  // The shell takes what the program last gave the entry.
  void ShowWhatWasGiven(TrayRecord& tray);
  int bitmapFailCountdown_ = -1;
  WindowHandle appWindow_;
  std::string exePath_ = "Velmora.exe";
  int dpi_ = 96;
  bool failTimers_ = false;
  int smallIcon_ = 16;
  std::function<void()> displayChanged_;
  UserNotificationState notificationState_ = UserNotificationState::AcceptsNotifications;
  std::optional<HighContrastTheme> highContrast_;
  TaskbarLook taskbarLook_;
  std::function<void()> colorChanged_;
  ScreenPoint trayAnchor_{0, 0};

  std::vector<HotKeyRecord> hotKeys_, heldElsewhere_;
  ScreenPoint cursor_{0, 0};
  ScreenPoint screen_{1024, 768};
  uint32_t doubleClickTime_ = 500;

  // Dialogs and child controls.
  ControlRecord* MutableControl(WindowHandle control);
  void Notify(WindowHandle control, ControlEvent event);
  void MoveFocus(WindowHandle dialog, bool backwards);
  void ArrowKey(WindowHandle control, uint8_t vk);
  WindowHandle DialogOf(WindowHandle control) const;
  std::map<WindowHandle, ControlRecord> controls_;
  std::set<WindowHandle> disabled_;
  std::vector<WindowHandle> modal_;
  std::deque<std::function<void(WindowHandle)>> modalDrivers_;
  std::deque<std::optional<int32_t>> colorAnswers_;
  WindowHandle focus_ = 0;
  TreeItem nextTreeItem_ = 1;
  int controlFontHeight_ = 12, systemFontHeight_ = 12, borderHeight_ = 1;

  // ===== at home on a user's desktop (monitors_headless.cpp, instance_headless.cpp,
  // startup_entry_headless.cpp) ==========================================================
 public:
  struct Monitor {
    ScreenRect bounds, work;
    int dpi = 0;  // its resolution (0: the screen's)
  };
  // The monitors (the primary one at (0, 0)); none set: one monitor of ScreenSize, all work area.
  void SetMonitors(std::vector<Monitor> monitors) { monitors_ = std::move(monitors); }
  ScreenRect WorkAreaAt(ScreenPoint point) override;
  int MonitorDpiAt(ScreenPoint point) override;
  // The user drags a top-level window there by its caption, as the system's move loop does.
  void DragWindowTo(WindowHandle window, int left, int top);

  // Copies of the program in one test process stand for copies in sessions: a copy reaches
  // only the one that claimed the name of its own session and user. A hand-over is a sent
  // message: the running copy decides at once, then serves (on the one test thread, before the
  // sender goes on).
  void SetSessionUser(std::string session, std::string user) {
    session_ = std::move(session);
    user_ = std::move(user);
  }
  // What the copy holding the name does with a hand-over, as a process on Windows may.
  enum class InstanceWindow {
    Answers,  // its window answers at once
    Hung,     // its window never answers: the sender waits out the time it was given
    Missing,  // it holds the name but has no window (yet): nothing is found to send to
  };
  void SetInstanceWindow(InstanceWindow window) { instanceWindow_ = window; }
  // The process's integrity level (0x2000 medium, 0x3000 high); a copy is reached only from
  // its own level or a lower one.
  void SetIntegrityLevel(uint32_t level) { integrity_ = level; }
  // Runs in each pause of a start that waits for the running copy (tests let that copy finish
  // its start-up here), with the time waited so far.
  std::function<void(uint32_t waitedMs)> whilePausing;
  bool ClaimInstance(std::function<InstanceAnswer(const std::string& request)> takes,
                     std::function<void(const std::string& request)> serve) override;
  HandOver HandToRunningInstance(const std::string& request, uint32_t waitMs) override;
  void PauseBeforeRetry(uint32_t ms) override;
  // What the running copy took from this copy, in order, and every answer this copy heard.
  std::vector<std::string> handedOver;
  std::vector<HandOver> handOverAnswers;

  // The user's start-up entries; a refusal makes every change fail.
  std::map<std::string, std::string> startupEntries;
  void RefuseStartupChanges(bool refuse) { refuseStartupChanges_ = refuse; }
  std::optional<std::string> StartupEntry(const std::string& name) override;
  bool SetStartupEntry(const std::string& name, const std::string& command) override;
  bool RemoveStartupEntry(const std::string& name) override;

  // "" (the default): the system names no such folder.
  void SetUserDataFolder(std::string folder) { userDataFolder_ = std::move(folder); }
  std::string UserDataFolder() override { return userDataFolder_; }

  // What the system answers for a path's final path, as Windows writes it ("\\?\C:\...");
  // unset, or nothing, as when it cannot follow the path.
  std::function<std::optional<std::string>(const std::string& path)> finalPathName;
  std::optional<std::string> FinalPathName(const std::string& path) override {
    return finalPathName ? finalPathName(path) : std::nullopt;
  }
  // The version this copy carries (default: the one the build gives, framework/version.h).
  void SetProgramVersion(uint64_t version) { version_ = version; }
  uint64_t ProgramVersion() override { return version_; }

  ~HeadlessBackend() override;

 private:
  std::string InstanceName() const { return session_ + "/" + user_; }
  const Monitor* NearestMonitor(ScreenPoint point) const;
  // A top-level window whose middle now lies on a monitor of another resolution is told so
  // (WM_DPICHANGED, with bounds scaled for it at its new place), as the system tells a
  // per-monitor aware window.
  void FollowMonitor(WindowHandle window);
  bool tellingDpiChange_ = false;
  std::vector<Monitor> monitors_;
  std::string session_ = "1", user_ = "user";
  std::function<InstanceAnswer(const std::string&)> takesRequest_;
  std::function<void(const std::string&)> serveRequest_;
  InstanceWindow instanceWindow_ = InstanceWindow::Answers;
  uint32_t integrity_ = 0x2000;
  uint32_t paused_ = 0;
  bool refuseStartupChanges_ = false;
  std::string userDataFolder_;
  uint64_t version_ = uint64_t{VELMORA_VERSION_MAJOR} << 48 | uint64_t{VELMORA_VERSION_MINOR} << 32;
};
