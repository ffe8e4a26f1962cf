#pragma once
// What the framework asks of the platform. The Win32 backend does it on the real API; the
// headless backend does it in-process on a virtual clock and records what a user would see.
// Everything here is called on the user-interface thread, except WakeUp.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/messages.h"

using WindowHandle = uintptr_t;  // 0 = none
using TimerHandle = uintptr_t;   // 0 = none
using BitmapHandle = uintptr_t;  // 0 = none
using IconHandle = uintptr_t;    // 0 = none
using TrayHandle = uintptr_t;    // 0 = none

// How text is drawn on a bitmap.
struct FontSpec {
  std::string name;
  int size = 8;  // points, at the screen's logical resolution
  bool bold = false;
  int32_t color = 0;
  int height = 0;  // pixels (the characters' height); when set it decides the size, not `size`

  bool underline = false;
  bool operator==(const FontSpec&) const = default;
};

// Events on the notification-area icon, as the shell reports them: the mouse's, and those of
// the current protocol, in which the keyboard reaches the icon too.
//   Select: the icon was chosen, after a left click's release or by Enter on the icon the mouse
//           points at.
//   KeySelect: Space or Enter on the icon reached with the keyboard (Win+B and the arrows).
//   ContextMenu: the icon's menu is asked for, after a right click's release or by the menu key
//           or Shift+F10.
enum class TrayMouse { Move, LeftDown, LeftUp, LeftDoubleClick, RightDown, RightUp, MiddleDown, MiddleUp,
                       Select, KeySelect, ContextMenu };

// Receives the events of a notification-area icon.
class TraySink {
 public:
  virtual ~TraySink() = default;
  // x, y: in screen coordinates, the cursor position for the mouse's events, the point the shell
  // anchors the icon's own windows at (its top-left corner when the keyboard chose it) for
  // Select, KeySelect and ContextMenu.
  virtual void OnTrayMouse(TrayMouse event, int x, int y) = 0;
};

// What the shell says of the user at the moment (the states its notification-state query
// reports); Unknown when the system cannot tell.
enum class UserNotificationState { Unknown, NotPresent, Busy, FullScreenDirect3D, Presentation,
                                   AcceptsNotifications, QuietTime, App };

// The colours of a high-contrast theme, as RGB values (0x00BBGGRR).
struct HighContrastTheme {
  int32_t windowText = 0;
  int32_t window = 0;
  bool operator==(const HighContrastTheme&) const = default;
};

// The Windows releases whose taskbars differ in look.
enum class WindowsRelease { Vista, Seven, Eight /* 8 and 8.1 */, Ten /* 10 and 11 */ };

// What the system says of how its taskbar is drawn: the facts that tell a light taskbar from a
// dark one on every Windows (framework/desktop.h decides from them).
struct TaskbarLook {
  WindowsRelease release = WindowsRelease::Ten;
  // The user's choice between a light and a dark taskbar (SystemUsesLightTheme); only Windows 10
  // from 1903 and Windows 11 keep one.
  std::optional<bool> lightTheme = false;
  // A visual style is active (IsThemeActive); without one the look is Classic.
  bool visualStyle = true;
  // Desktop composition is on (DwmIsCompositionEnabled): Aero's glass. Always on from Windows 8.
  bool composition = true;
  // The colorization colour (DwmGetColorizationColor) as RGB (0x00BBGGRR), where it can be read.
  std::optional<int32_t> colorization;
  // The button face colour (COLOR_3DFACE), which the Classic taskbar is drawn in.
  int32_t buttonFace = 0x00F0F0F0;
  bool operator==(const TaskbarLook&) const = default;
};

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
  // A dialog: fixed frame with caption and close box, width and height are the client area,
  // centred on the screen.
  bool dialog = false;
  int dpi = 0;  // the resolution the window is laid out for (0: the screen's)
};

// The shortest timer period the system keeps (shorter ones are raised to it).
constexpr uint32_t kShortestTimerMs = 10;

// A point in screen coordinates, or a size.
struct ScreenPoint {
  int x = 0, y = 0;
};

// One entry of a popup menu as the backend builds it: a separator, a command (id above 0) or a
// submenu (children, no id).
struct MenuEntry {
  std::string caption;
  bool separator = false;
  bool checked = false;
  int id = 0;
  std::vector<MenuEntry> children;
};

// A text painted on a window: drawn into the box (left, top)-(right, bottom) in client
// coordinates, line by line, right-aligned or left-aligned, over the background.
struct WindowText {
  int left = 0, top = 0, right = 0, bottom = 0;
  std::string text;
  FontSpec font;
  bool rightAligned = false;
};

// A rectangle filled in one colour on a window, (left, top)-(right, bottom) in client pixels,
// right and bottom excluded: pictures made of whole pixels stay sharp at every resolution.
struct WindowFill {
  int left = 0, top = 0, right = 0, bottom = 0;
  int32_t color = 0;
  bool operator==(const WindowFill&) const = default;
};

// The kinds of child control a form can hold.
enum class ControlKind { Button, CheckBox, Label, GroupBox, Panel, Edit, UpDown, TrackBar, ComboList,
                         TreeView, HotKey, Swatch };

// A child control; bounds in pixels relative to the parent's client area.
struct ControlParams {
  ControlKind kind = ControlKind::Panel;
  WindowHandle parent = 0;
  std::string caption;
  int left = 0, top = 0, width = 0, height = 0;
  bool tabStop = false;
  bool visible = true;
  bool rightAligned = false;  // edits: text at the right edge
  int thumbLength = 0;        // track bars: slider length at 96 DPI (0: the system's)
  int pageSize = 0;           // track bars: step of a page (0: the system's)
  int dpi = 0;                // the resolution its font and sizes are for (0: the screen's)
};

using TreeItem = uintptr_t;  // 0 = none

// Control notifications reach the control's own sink as this message, WParam a ControlEvent.
constexpr uint32_t CN_EVENT_MSG = 0xBC01;
enum class ControlEvent : uintptr_t { Clicked = 1, Changed = 2, Scrolled = 3 };

// Extended window styles the program sets.
constexpr uint32_t WS_EX_TOOLWINDOW_STYLE = 0x00000080;

class Backend {
 public:
  virtual ~Backend() = default;

  // Milliseconds since system start, wrapping at 2^32.
  virtual uint32_t TickCount() = 0;
  // Thread-safe: lets the calling thread wait (a worker thread's pause between steps).
  virtual void Sleep(uint32_t ms) = 0;

  // Message loop. RunMessageLoop serves messages (and calls serveSynchronize whenever a
  // worker thread has woken the loop) until Quit; ProcessMessages runs what is pending once.
  virtual void RunMessageLoop(const std::function<void()>& serveSynchronize) = 0;
  virtual void ProcessMessages(const std::function<void()>& serveSynchronize) = 0;
  virtual void Quit() = 0;
  // Thread-safe: wakes the message loop so that it serves the synchronise queue.
  virtual void WakeUp() = 0;

  // Periodic timers on the user-interface thread; the period starts when the timer is created.
  // Periods below kShortestTimerMs are raised to it. 0 when the system has no timer left.
  virtual TimerHandle CreateTimer(uint32_t intervalMs, std::function<void()> onTick) = 0;
  virtual void DestroyTimer(TimerHandle timer) = 0;

  // A modal message box; returns the button pressed (IDOK = 1).
  virtual int ShowMessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
                         unsigned flags) = 0;
  // The same box, closed by itself as if OK were pressed once timeoutMs have passed.
  virtual int ShowTimedMessageBox(WindowHandle owner, const std::string& text,
                                  const std::string& caption, unsigned flags, uint32_t timeoutMs) = 0;
  // Whether anyone can see this process's windows: false in a window station that is not the
  // interactive one (a scheduled task that runs while nobody is logged on, a service).
  virtual bool DesktopVisible() = 0;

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

  // Draws text with its top-left corner at (x, y), in the font's colour; on the given background
  // colour when opaque, else over what is there. Whatever falls outside the bitmap is cut off.
  virtual void DrawText(BitmapHandle bitmap, int x, int y, const std::string& text,
                        const FontSpec& font, bool opaque, int32_t backColor) = 0;

  // Icons. An icon made from bitmaps copies their pictures; the bitmaps stay the caller's.
  // Every icon returned is the caller's to destroy.
  virtual IconHandle CreateIcon(BitmapHandle mask, BitmapHandle color) = 0;
  virtual IconHandle CopyApplicationIcon() = 0;
  virtual IconHandle CopyIcon(IconHandle icon) = 0;
  virtual void DestroyIcon(IconHandle icon) = 0;

  // The notification-area icon. The backend keeps the entry present: when the shell restarts
  // ("TaskbarCreated") it adds it again. Tip and balloon texts arrive already cut to the
  // shell's limits (the tray component does that); the backend only bounds them to its buffers.
  virtual TrayHandle AddTrayIcon(TraySink* sink, IconHandle icon, const std::string& tip) = 0;
  virtual void ModifyTrayIcon(TrayHandle tray, IconHandle icon, const std::string& tip) = 0;
  virtual void DeleteTrayIcon(TrayHandle tray) = 0;
  // Whether the shell took the entry's latest add or change: a busy shell (at logon, say) can
  // refuse either, and then shows no icon or an old one.
  virtual bool TrayIconShown(TrayHandle tray) = 0;
  // Adds the entry again (or, if the shell has it already, puts the picture and tip in it);
  // true when the shell took it.
  virtual bool ShowTrayIconAgain(TrayHandle tray) = 0;
  // An information balloon at the icon. One that respects quiet time is dropped by the shell
  // while the user's quiet hours last (not queued).
  virtual void ShowTrayBalloon(TrayHandle tray, const std::string& title, const std::string& text,
                               uint32_t timeoutMs, bool respectQuietTime) = 0;
  // The keyboard focus goes back to the notification area (at the icon), as when the icon's own
  // window or menu that the keyboard opened is done.
  virtual void ReturnFocusToTrayArea(TrayHandle tray) = 0;
  // Whether a full-screen program, a full-screen game or a presentation has the screen, and
  // whether the user is in quiet hours: the shell's notification state.
  virtual UserNotificationState NotificationState() = 0;
  // Makes the window the foreground window (before a popup menu opens at the tray).
  virtual void SetForegroundWindow(WindowHandle window) = 0;
  // The window of ours really in front of this one: of the windows its top-level owner owns,
  // the one that was active last (a message box or dialog up over it), or that owner itself,
  // as the system keeps it; 0 when that window takes no input now (hidden or disabled).
  virtual WindowHandle LastActivePopup(WindowHandle window) = 0;
  // Whether the window is the foreground window, the one the keyboard goes to.
  virtual bool IsForegroundWindow(WindowHandle window) = 0;
  // Makes the desktop the foreground window, as a click on it would.
  virtual void SetForegroundToDesktop() = 0;
  // Whether the program runs under Wine rather than Windows, as told at run time (Wine's ntdll
  // exports its version). What works around Wine's differences from Windows runs only there.
  virtual bool RunningUnderWine() = 0;
  // The user's display language (a language identifier, as Windows gives it: 0x0411 Japanese).
  virtual uint16_t DisplayLanguage() = 0;

  // Full path of the running executable (UTF-8).
  virtual std::string ExecutablePath() = 0;

  // The screen's logical resolution in dots per inch (96 at 100 %); windows lay themselves out
  // at 96 and scale by this.
  virtual int ScreenDpi() = 0;

  // --- display resolution and the tray picture's size ---
  // The shell's small-icon size in pixels: what a notification-area picture is shown at
  // (16 at 96 DPI, 20 at 120, 24 at 144, 32 at 192).
  virtual int SmallIconSize() = 0;
  // The width in pixels that DrawText would cover with this text in this font.
  virtual int TextWidth(const std::string& text, const FontSpec& font) = 0;
  // Called on the user-interface thread when the resolution, the display or the system metrics
  // may have changed (the small-icon size among them); the receiver reads what it needs again.
  virtual void SetDisplayChangeHandler(std::function<void()> handler) = 0;

  // --- high contrast ---------------------------------------------------------------------------
  // The theme's window text and window colours while a high-contrast theme is on, else nothing.
  virtual std::optional<HighContrastTheme> HighContrast() = 0;
  // How the taskbar is drawn now, as the system tells it.
  virtual TaskbarLook ReadTaskbarLook() = 0;
  // Called on the user-interface thread when the system colours, the high-contrast setting,
  // the taskbar's theme, the visual style or desktop composition may have changed; the receiver
  // reads them again.
  virtual void SetColorChangeHandler(std::function<void()> handler) = 0;

  // --- the interactive tray: popup menus, the pointer, painted and dragged windows --------
  // Shows a popup menu at (x, y) as the standard tray menu (its owner made the foreground
  // window first, so that a click elsewhere closes it) and returns the id of the command
  // chosen, 0 when it was dismissed. Returns only once the menu has closed.
  virtual int TrackPopupMenu(WindowHandle owner, const std::vector<MenuEntry>& items, int x,
                             int y) = 0;
  // System-wide hotkeys, delivered to the window as WM_HOTKEY with the id in WParam; false
  // when the system refuses (for example a combination held by another program). Modifiers
  // may ask that a held combination be reported once (MOD_NOREPEAT), where the system can.
  virtual bool RegisterHotKey(WindowHandle window, int32_t id, uint32_t modifiers, uint32_t key) = 0;
  virtual bool UnregisterHotKey(WindowHandle window, int32_t id) = 0;
  // Takes the presses of the id that wait in the queue for the window out of it, unserved.
  virtual void DiscardPendingHotKeys(WindowHandle window, int32_t id) = 0;
  virtual ScreenPoint CursorPos() = 0;
  // The primary screen's full size in pixels.
  virtual ScreenPoint ScreenSize() = 0;
  virtual uint32_t DoubleClickTime() = 0;
  // The size a text takes in the font, lines one under another.
  virtual ScreenPoint MeasureText(const std::string& text, const FontSpec& font) = 0;
  // Answers WM_PAINT: the background is erased (WM_ERASEBKGND), the fills drawn in order, then
  // the texts over them.
  virtual void PaintWindow(WindowHandle window, const std::vector<WindowFill>& fills,
                           const std::vector<WindowText>& texts) = 0;
  // The red, green and blue a colour stands for (a system colour as the system shows it now).
  virtual int32_t RgbOf(int32_t color) = 0;
  // Paints the desktop wallpaper that lies under the window into the device context of its
  // WM_ERASEBKGND.
  virtual void EraseWithWallpaper(WindowHandle window, uintptr_t dc) = 0;
  // The window is painted anew, background included.
  virtual void InvalidateWindow(WindowHandle window) = 0;
  // Lets the system's move loop drag the window with the mouse (the left button is down on it).
  virtual void BeginWindowDrag(WindowHandle window) = 0;

  // --- shell ---------------------------------------------------------------------------------
  // Hands a target (a web address, "mailto:" and an address, "file:///" and a path, or any other
  // text the shell understands) to the shell with the action "open", in the given working
  // folder. Whether the shell could open it is not reported.
  virtual void OpenWithShell(const std::string& target, const std::string& workingFolder) = 0;

  // --- text controls the backend paints (link labels) ----------------------------------------
  // What such a control shows: one line of text from its top-left corner, in a font, on a
  // background colour; the pointer takes the hand shape over it when handCursor.
  struct TextLook {
    std::string text;
    FontSpec font;
    int32_t backColor = 0;
    bool handCursor = false;
    bool applicationIcon = false;  // the program's main icon, filling the control, in place of text
    int dpi = 0;  // the resolution a font given in points is sized for (0: the screen's)
  };
  // A visible child window of the given window at (left, top) in its client pixels. Its mouse
  // messages go to the sink (framework/pointer.h), with the pointer entering and leaving; its
  // last message is WM_NCDESTROY, also when it goes with its parent.
  virtual WindowHandle CreateTextControl(WindowHandle parent, WindowSink* sink, int left, int top,
                                         int width, int height) = 0;
  virtual void SetTextLook(WindowHandle control, const TextLook& look) = 0;
  virtual void DestroyTextControl(WindowHandle control) = 0;

  // --- Dialogs and child controls --------------------------------------------------------
  // Runs a modal loop for a dialog: the program's other windows are disabled, the dialog is
  // shown and activated, messages are served (timers, threads and the tray go on) until done()
  // answers true or the program quits; then the others are enabled again and the dialog hidden.
  virtual void RunModal(WindowHandle dialog, const std::function<bool()>& done) = 0;
  // A child control in the dialog font; it reports to sink. Destroyed with DestroyWindow.
  virtual WindowHandle CreateControl(WindowSink* sink, const ControlParams& params) = 0;
  // The control's window now lies on a screen of another resolution: its font and the sizes the
  // backend gave it (a track bar's slider, a tree's rows, a list's drop-down) are made for
  // that. Its bounds are set apart.
  virtual void SetControlDpi(WindowHandle control, int dpi) = 0;
  virtual void SetControlText(WindowHandle control, const std::string& text) = 0;
  virtual std::string ControlText(WindowHandle control) = 0;
  virtual void EnableControl(WindowHandle control, bool enabled) = 0;
  virtual void SetFocus(WindowHandle control) = 0;
  virtual WindowHandle FocusedControl() = 0;
  // Check boxes.
  virtual void SetChecked(WindowHandle control, bool checked) = 0;
  virtual bool Checked(WindowHandle control) = 0;
  // Track bars and up-down controls; a position outside the range becomes the nearer end.
  virtual void SetRange(WindowHandle control, int min, int max) = 0;
  virtual void SetPosition(WindowHandle control, int position) = 0;
  virtual int Position(WindowHandle control) = 0;
  // Drop-down lists; -1 is no selection. Setting the selection reports nothing.
  virtual void AddItem(WindowHandle control, const std::string& text) = 0;
  virtual void SetItemIndex(WindowHandle control, int index) = 0;
  virtual int ItemIndex(WindowHandle control) = 0;
  // Hotkey entry: the value as a shortcut code (virtual key plus 0x2000 Shift, 0x4000 Ctrl,
  // 0x8000 Alt). A key without a modifier or with Shift alone is refused.
  virtual void SetShortCut(WindowHandle control, uint16_t shortCut) = 0;
  virtual uint16_t ShortCut(WindowHandle control) = 0;
  // The name the system gives a key in its own language (a hotkey field shows these names).
  virtual std::string KeyNameText(uint8_t virtualKey) = 0;
  // Trees: items without icons or expand buttons; selecting reports Changed.
  virtual TreeItem AddTreeItem(WindowHandle tree, TreeItem parent, const std::string& text) = 0;
  virtual void ExpandTreeItem(WindowHandle tree, TreeItem item) = 0;
  virtual void SelectTreeItem(WindowHandle tree, TreeItem item) = 0;
  virtual TreeItem SelectedTreeItem(WindowHandle tree) = 0;
  virtual std::string TreeItemText(WindowHandle tree, TreeItem item) = 0;
  // Edits: the most characters that can be typed, and the area the text is drawn in.
  virtual void SetTextLimit(WindowHandle edit, int characters) = 0;
  virtual void SetTextArea(WindowHandle edit, int left, int top, int right, int bottom) = 0;
  virtual int ClientWidth(WindowHandle control) = 0;
  virtual int ClientHeight(WindowHandle control) = 0;
  // Character heights: of the control's font and of the system font; the border metric;
  // the width and height of a vertical scroll arrow.
  virtual int ControlFontHeight(WindowHandle control) = 0;
  // The width in pixels the control needs to show its whole text on one line, in its own font:
  // a check box with its box, a list its widest item with the drop-down arrow, a tree its widest
  // item at its indent, each with the edges the control draws.
  virtual int TextWidthNeeded(WindowHandle control) = 0;
  // The width in pixels of a line of text in the dialog font at that resolution, before any
  // control shows it (for a layout worked out from the texts).
  virtual int DialogTextWidth(const std::string& text, int dpi) = 0;
  virtual int SystemFontHeight() = 0;
  virtual int BorderHeight() = 0;
  virtual int ScrollArrowWidth() = 0;
  virtual int ScrollArrowHeight() = 0;
  virtual void Beep() = 0;
  // Self-painted swatches: a raised or sunken edge around the whole control and a framed
  // rectangle of the colour inset by 5 pixels. Repaints at once.
  virtual void PaintSwatch(WindowHandle control, bool sunken, int32_t color) = 0;
  // The pointer in the control's client coordinates.
  virtual void CursorPos(WindowHandle control, int& x, int& y) = 0;
  // The system colour dialog (flags: the platform's options), starting at black with no custom
  // colours. True with the colour when the user confirmed.
  virtual bool PickColor(WindowHandle owner, uint32_t flags, int32_t& color) = 0;

  // --- at home on a user's desktop: monitors, one copy per session, start-up entries, the
  // user's data folder (the backends' monitors_*, instance_*, startup_entry_* files) ----------
  // The longest request that crosses between copies; a longer one never reaches the receiver.
  static constexpr size_t kLongestInstanceRequest = 64;
  struct ScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0;
  };
  // The work area (the monitor less its task bars) of the monitor that holds the point, or of
  // the monitor nearest to it. Monitors left of or above the primary one have negative
  // coordinates.
  virtual ScreenRect WorkAreaAt(ScreenPoint point) = 0;
  // The resolution of that monitor: each may have a scale of its own. The screen's
  // (ScreenDpi) where the system has no per-monitor resolution.
  virtual int MonitorDpiAt(ScreenPoint point) = 0;
  // What the running copy answers a later start.
  enum class InstanceAnswer {
    NotTaken,  // it does not serve the request now (it is starting or ending)
    Taken,     // it serves it
    GivesWay,  // it ends, so that the later start runs in its place
  };
  // Takes the name that marks the running copy of the program in this user's session. True
  // when no copy held it: from then on what later starts hand over arrives on the
  // user-interface thread, as sent (outside input: the receiver checks it). takes decides at
  // once what this copy does with the request, and its answer is what the later start hears;
  // unless it is NotTaken, serve runs right after the later start has that answer. False when
  // another copy holds the name.
  virtual bool ClaimInstance(std::function<InstanceAnswer(const std::string& request)> takes,
                             std::function<void(const std::string& request)> serve) = 0;
  // What handing a request over came to.
  enum class HandOver {
    Taken,     // the running copy serves it
    GivenWay,  // the running copy ends so that this start takes its place
    NotTaken,  // it answered that it does not (it is starting or ending)
    NoAnswer,  // the name is held, but no copy that may be trusted with it answered in time
    NoCopy,    // nobody holds the name
  };
  // Hands the request to the copy that holds the name in this user's session, waiting at most
  // waitMs in all, however many windows carry the name. Only a copy that runs as this user, at
  // this process's integrity level or a higher one, is reached.
  virtual HandOver HandToRunningInstance(const std::string& request, uint32_t waitMs) = 0;
  // A start that waits for the running copy pauses this long before it tries again.
  virtual void PauseBeforeRetry(uint32_t ms) = 0;
  // Programs the user's log-on starts, by name: the command line stored under the name, or
  // nothing when there is none. Setting and removing answer false when the system refuses
  // (removing a name that is not there succeeds).
  virtual std::optional<std::string> StartupEntry(const std::string& name) = 0;
  virtual bool SetStartupEntry(const std::string& name, const std::string& command) = 0;
  virtual bool RemoveStartupEntry(const std::string& name) = 0;
  // The user's own (roaming) application-data folder, UTF-8; "" when the system names none.
  virtual std::string UserDataFolder() = 0;
  // The path of the file every link on the way to it leads to, as the system gives it (on
  // Windows "\\?\C:\..." or "\\?\UNC\server\share\..."); nothing when it cannot be followed.
  virtual std::optional<std::string> FinalPathName(const std::string& path) = 0;
  // The version this program carries (its version resource: major, minor, build and revision,
  // 16 bits each, the major in the top bits), so that two copies compare as numbers.
  virtual uint64_t ProgramVersion() = 0;
};
