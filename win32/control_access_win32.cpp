// What the framework reads and sets on a control made by controls_win32.cpp: its text, state,
// range and position, items, shortcut, tree items, text area and metrics, the swatch it shows,
// and the colour dialog over it.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>

#include "win32/utf.h"
#include "win32/win32_backend.h"

namespace {
HWND AsHwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }

// Returning 0 leaves each message to the colour dialog's own handling.
UINT_PTR CALLBACK ColorDialogHook(HWND, UINT, WPARAM, LPARAM) { return 0; }
}  // namespace

void Win32Backend::SetControlText(WindowHandle control, const std::string& text) {
  SetWindowTextW(AsHwnd(control), Widen(text).c_str());
}

std::string Win32Backend::ControlText(WindowHandle control) {
  HWND hwnd = AsHwnd(control);
  // The API counts the terminating zero in the buffer's size but not in its result: "abc" needs 4
  // characters and returns 3, to which the string is then cut.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return Narrow(text);
}

void Win32Backend::EnableControl(WindowHandle control, bool enabled) { EnableWindow(AsHwnd(control), enabled); }

// The :: is needed because this member hides the API function of the same name.
void Win32Backend::SetFocus(WindowHandle control) { ::SetFocus(AsHwnd(control)); }

WindowHandle Win32Backend::FocusedControl() { return reinterpret_cast<WindowHandle>(GetFocus()); }

void Win32Backend::SetChecked(WindowHandle control, bool checked) {
  SendMessageW(AsHwnd(control), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool Win32Backend::Checked(WindowHandle control) {
  return SendMessageW(AsHwnd(control), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The entry's kind picks the message set: anything but an up-down is spoken to as a track bar, and
// a control without an entry is ignored.
void Win32Backend::SetRange(WindowHandle control, int min, int max) {
  HWND hwnd = AsHwnd(control);
  auto it = controls_.find(hwnd);
  if (it == controls_.end()) return;
  if (it->second.kind == ControlKind::UpDown) {
    // Both bounds travel in one parameter, the maximum in the low word and the minimum in the high
    // one, so each must fit a signed 16-bit number.
    SendMessageW(hwnd, UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(max), static_cast<WORD>(min)));
  } else {
    // FALSE holds back the redraw until the second bound is set as well.
    SendMessageW(hwnd, TBM_SETRANGEMIN, FALSE, min);
    SendMessageW(hwnd, TBM_SETRANGEMAX, TRUE, max);
  }
}

void Win32Backend::SetPosition(WindowHandle control, int position) {
  HWND hwnd = AsHwnd(control);
  auto it = controls_.find(hwnd);
  if (it == controls_.end()) return;
  if (it->second.kind == ControlKind::UpDown)
    SendMessageW(hwnd, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(position), 0));
  else
    SendMessageW(hwnd, TBM_SETPOS, TRUE, position);
}

int Win32Backend::Position(WindowHandle control) {
  HWND hwnd = AsHwnd(control);
  auto it = controls_.find(hwnd);
  if (it == controls_.end()) return 0;
  // The position is the low word alone, and the cast brings back its sign: -16 is stored as
  // 0xFFF0, which would otherwise read as 65520.
  if (it->second.kind == ControlKind::UpDown)
    return static_cast<int16_t>(LOWORD(SendMessageW(hwnd, UDM_GETPOS, 0, 0)));
  return static_cast<int>(SendMessageW(hwnd, TBM_GETPOS, 0, 0));
}

void Win32Backend::AddItem(WindowHandle control, const std::string& text) {
  std::wstring wide = Widen(text);
  SendMessageW(AsHwnd(control), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

// An index of -1 clears the selection, and ItemIndex() returns -1 when nothing is selected.
void Win32Backend::SetItemIndex(WindowHandle control, int index) {
  SendMessageW(AsHwnd(control), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int Win32Backend::ItemIndex(WindowHandle control) {
  return static_cast<int>(SendMessageW(AsHwnd(control), CB_GETCURSEL, 0, 0));
}

// Moves the modifiers from the shortcut's top bits to the hot key control's own flags in the high
// byte, with the key staying in the low byte. Ctrl+Alt+D, 0xC044, is sent as 0x0644; ShortCut()
// does the reverse.
void Win32Backend::SetShortCut(WindowHandle control, uint16_t shortCut) {
  BYTE modifiers = (shortCut & 0x2000 ? HOTKEYF_SHIFT : 0) | (shortCut & 0x4000 ? HOTKEYF_CONTROL : 0) |
                   (shortCut & 0x8000 ? HOTKEYF_ALT : 0);
  SendMessageW(AsHwnd(control), HKM_SETHOTKEY, MAKEWORD(shortCut & 0xFF, modifiers), 0);
}

uint16_t Win32Backend::ShortCut(WindowHandle control) {
  auto value = static_cast<WORD>(SendMessageW(AsHwnd(control), HKM_GETHOTKEY, 0, 0));
  BYTE key = LOBYTE(value), modifiers = HIBYTE(value);
  // Modifiers held without a key are no shortcut, so they read as 0, the same as an empty field.
  if (!key) return 0;
  return static_cast<uint16_t>(key | (modifiers & HOTKEYF_SHIFT ? 0x2000 : 0) |
                               (modifiers & HOTKEYF_CONTROL ? 0x4000 : 0) | (modifiers & HOTKEYF_ALT ? 0x8000 : 0));
}

// A parent of 0 puts the item at the top level. Items come after their earlier siblings, so the
// order of calls is the order shown; 0 is returned if the insertion fails.
TreeItem Win32Backend::AddTreeItem(WindowHandle tree, TreeItem parent, const std::string& text) {
  std::wstring wide = Widen(text);
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent ? reinterpret_cast<HTREEITEM>(parent) : TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT;
  insert.item.pszText = wide.data();
  return static_cast<TreeItem>(SendMessageW(AsHwnd(tree), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

void Win32Backend::ExpandTreeItem(WindowHandle tree, TreeItem item) {
  SendMessageW(AsHwnd(tree), TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(item));
}

// The tree notifies its parent of a selection changed here just as it does of the user's, so
// handlers of the change run during this call.
void Win32Backend::SelectTreeItem(WindowHandle tree, TreeItem item) {
  SendMessageW(AsHwnd(tree), TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(item));
}

TreeItem Win32Backend::SelectedTreeItem(WindowHandle tree) {
  return static_cast<TreeItem>(SendMessageW(AsHwnd(tree), TVM_GETNEXTITEM, TVGN_CARET, 0));
}

// Gives at most 255 characters, the buffer less its terminating zero, and an empty string when the
// tree can't find the item.
std::string Win32Backend::TreeItemText(WindowHandle tree, TreeItem item) {
  wchar_t buffer[256] = {};
  TVITEMW query{};
  query.mask = TVIF_TEXT;
  query.hItem = reinterpret_cast<HTREEITEM>(item);
  query.pszText = buffer;
  query.cchTextMax = 256;
  if (!SendMessageW(AsHwnd(tree), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query))) return "";
  return Narrow(buffer);
}

// The limit holds for what the user types or pastes, not for SetControlText(). A limit of 0 means
// the control's largest, not an edit that takes nothing.
void Win32Backend::SetTextLimit(WindowHandle edit, int characters) {
  SendMessageW(AsHwnd(edit), EM_LIMITTEXT, static_cast<WPARAM>(characters), 0);
}

void Win32Backend::SetTextArea(WindowHandle edit, int left, int top, int right, int bottom) {
  // The area is exactly what is asked for: without this the edit keeps its font's margins
  // inside it, a few pixels that a narrow spin edit needs for its digits.
  SendMessageW(AsHwnd(edit), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
  RECT r{left, top, right, bottom};
  // Only multi-line edits obey this message, so it depends on the ES_MULTILINE that
  // CreateControl() gives them. This form of it doesn't repaint the edit.
  SendMessageW(AsHwnd(edit), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

int Win32Backend::ClientWidth(WindowHandle control) {
  RECT r{};
  GetClientRect(AsHwnd(control), &r);
  // A client area starts at 0,0, so its right edge is its width; if the call fails the zeroed
  // rectangle gives 0.
  return r.right;
}

int Win32Backend::ClientHeight(WindowHandle control) {
  RECT r{};
  GetClientRect(AsHwnd(control), &r);
  return r.bottom;
}

int Win32Backend::ControlFontHeight(WindowHandle control) {
  ScreenDc screen;
  if (!screen.Get()) return 0;
  // The metrics read below are those of the font selected in the device context, so the control's
  // font has to go in first.
  Selection font(screen.Get(), reinterpret_cast<HFONT>(SendMessageW(AsHwnd(control), WM_GETFONT, 0, 0)));
  TEXTMETRICW tm{};
  GetTextMetricsW(screen.Get(), &tm);
  return tm.tmHeight;
}

// No font is selected here, so the height is that of the screen context's default font, not of the
// dialog font.
int Win32Backend::SystemFontHeight() {
  ScreenDc screen;
  TEXTMETRICW tm{};
  if (screen.Get()) GetTextMetricsW(screen.Get(), &tm);
  return tm.tmHeight;
}

int Win32Backend::BorderHeight() { return GetSystemMetrics(SM_CYBORDER); }
int Win32Backend::ScrollArrowWidth() { return GetSystemMetrics(SM_CXVSCROLL); }
int Win32Backend::ScrollArrowHeight() { return GetSystemMetrics(SM_CYVSCROLL); }
void Win32Backend::Beep() { MessageBeep(MB_OK); }

// Only records the look and colour; ControlWindowProc() draws them on WM_PAINT. UpdateWindow()
// sends that message at once, so the swatch is painted before this returns, even if the caller is
// busy afterwards.
void Win32Backend::PaintSwatch(WindowHandle control, bool sunken, int32_t color) {
  HWND hwnd = AsHwnd(control);
  auto it = controls_.find(hwnd);
  if (it == controls_.end()) return;
  it->second.sunken = sunken;
  it->second.swatch = ToRgb(color);
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
}

// The result is relative to the control's client area, so it is negative or beyond its size while
// the pointer is outside.
void Win32Backend::CursorPos(WindowHandle control, int& x, int& y) {
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(AsHwnd(control), &p);
  x = p.x;
  y = p.y;
}

// On cancel or failure this returns false and leaves color as it was.
bool Win32Backend::PickColor(WindowHandle owner, uint32_t flags, int32_t& color) {
  COLORREF custom[16] = {};  // no colours kept from earlier openings
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof cc;
  // The dialog disables its owner while open, so it gets the top-level window rather than the one
  // control passed in.
  cc.hwndOwner = GetAncestor(AsHwnd(owner), GA_ROOT);
  cc.rgbResult = RGB(0, 0, 0);
  cc.lpCustColors = custom;
  // CC_RGBINIT makes the dialog open on rgbResult, here black whatever color holds; the caller's
  // flags are added to these two.
  cc.Flags = CC_RGBINIT | CC_ENABLEHOOK | flags;
  cc.lpfnHook = ColorDialogHook;
  if (!::ChooseColorW(&cc)) return false;
  // Red is in the lowest byte: pure red comes back as 0x0000FF, pure blue as 0xFF0000.
  color = static_cast<int32_t>(cc.rgbResult);
  return true;
}
