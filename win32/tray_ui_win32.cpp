// Popup menus, hotkeys, the pointer and window painting on the real API.
#include <algorithm>
#include <memory>
#include <vector>

#include <windows.h>
#include <versionhelpers.h>

#include "win32/handles.h"
#include "win32/text_extent.h"
#include "win32/utf.h"
#include "win32/win32_backend.h"

namespace {

HWND AsHwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }

// A popup menu with its submenus. Destroying the top one destroys the submenus attached to it;
// a submenu that could not be attached is destroyed on its own. Every menu made is counted
// until then.
class MenuTree {
 public:
  explicit MenuTree(const std::vector<MenuEntry>& items) : menu_(Build(items)) {}
  HMENU Get() const { return menu_.Get(); }

 private:
  OwnedMenu Build(const std::vector<MenuEntry>& items) {
    OwnedMenu menu(CreatePopupMenu());
    if (!menu) return menu;
    for (const MenuEntry& e : items) {
      const std::wstring caption = Widen(e.caption);
      if (e.separator) {
        AppendMenuW(menu.Get(), MF_SEPARATOR, 0, nullptr);
      } else if (e.id == 0) {
        OwnedMenu sub = Build(e.children);
        if (sub && AppendMenuW(menu.Get(), MF_POPUP | MF_STRING | (e.checked ? MF_CHECKED : MF_UNCHECKED),
                               reinterpret_cast<UINT_PTR>(sub.Get()), caption.c_str()))
          attached_.push_back(SubMenu::Adopt(sub.Release()));  // goes with its parent now
      } else {
        AppendMenuW(menu.Get(), MF_STRING | (e.checked ? MF_CHECKED : MF_UNCHECKED),
                    static_cast<UINT_PTR>(e.id), caption.c_str());
      }
    }
    return menu;
  }

  // Made before the top menu and counted out after it has destroyed them.
  std::vector<SubMenu> attached_;
  OwnedMenu menu_;
};

}  // namespace

int Win32Backend::TrackPopupMenu(WindowHandle owner, const std::vector<MenuEntry>& items, int x,
                                 int y) {
  MenuTree menu(items);
  if (!menu.Get()) return 0;
  HWND hwnd = AsHwnd(owner);
  // The standard tray sequence: without the foreground the menu would not close when the user
  // clicks elsewhere, and without the posted message it would not close the second time.
  ::SetForegroundWindow(hwnd);
  const int chosen = ::TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                      x, y, 0, hwnd, nullptr);
  PostMessageW(hwnd, WM_NULL, 0, 0);
  return chosen;
}

bool Win32Backend::RegisterHotKey(WindowHandle window, int32_t id, uint32_t modifiers,
                                  uint32_t key) {
  // Windows Vista does not know the no-repeat flag: there a held key repeats, as it always did.
  static const bool noRepeatKnown = IsWindows7OrGreater();
  if (!noRepeatKnown) modifiers &= ~static_cast<uint32_t>(MOD_NOREPEAT);
  return ::RegisterHotKey(AsHwnd(window), id, modifiers, key) != FALSE;
}

bool Win32Backend::UnregisterHotKey(WindowHandle window, int32_t id) {
  return ::UnregisterHotKey(AsHwnd(window), id) != FALSE;
}

void Win32Backend::DiscardPendingHotKeys(WindowHandle window, int32_t id) {
  // Presses of other ids go back into the queue, in their order, behind what is there.
  std::vector<MSG> others;
  MSG msg;
  while (PeekMessageW(&msg, AsHwnd(window), WM_HOTKEY, WM_HOTKEY, PM_REMOVE))
    if (static_cast<int32_t>(msg.wParam) != id) others.push_back(msg);
  for (const MSG& other : others) PostMessageW(other.hwnd, other.message, other.wParam, other.lParam);
}

ScreenPoint Win32Backend::CursorPos() {
  POINT p{};
  GetCursorPos(&p);
  return {p.x, p.y};
}

ScreenPoint Win32Backend::ScreenSize() {
  return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

uint32_t Win32Backend::DoubleClickTime() { return GetDoubleClickTime(); }

namespace {
// The lines of a text, split at CR LF or LF.
std::vector<std::wstring> Lines(const std::string& text) {
  std::vector<std::wstring> lines(1);
  for (wchar_t c : Widen(text)) {
    if (c == L'\r') continue;
    if (c == L'\n') lines.emplace_back();
    else lines.back() += c;
  }
  return lines;
}

int LineHeight(HDC dc) {
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  return tm.tmHeight;
}
}  // namespace

ScreenPoint Win32Backend::MeasureText(const std::string& text, const FontSpec& font) {
  ScreenDc screen;
  HFONT hfont = FontFor(font);
  if (!screen.Get() || !hfont) return {0, 0};
  HGDIOBJ old = SelectObject(screen.Get(), hfont);
  const std::vector<std::wstring> lines = Lines(text);
  int width = 0;
  for (const std::wstring& line : lines) width = std::max(width, TextExtentWidth(screen.Get(), line));
  const int height = LineHeight(screen.Get()) * static_cast<int>(lines.size());
  SelectObject(screen.Get(), old);
  return {width, height};
}

void Win32Backend::PaintWindow(WindowHandle window, const std::vector<WindowFill>& fills,
                               const std::vector<WindowText>& texts) {
  HWND hwnd = AsHwnd(window);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);  // erases the background first (WM_ERASEBKGND)
  if (!dc) return;
  // The device context's own brush takes each colour: no brush is made per paint.
  auto dcBrush = static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
  for (const WindowFill& f : fills) {
    SetDCBrushColor(dc, ToRgb(f.color));
    const RECT r{f.left, f.top, f.right, f.bottom};
    ::FillRect(dc, &r, dcBrush);
  }
  SetBkMode(dc, TRANSPARENT);
  for (const WindowText& t : texts) {
    HFONT hfont = FontFor(t.font);
    if (!hfont) continue;
    HGDIOBJ old = SelectObject(dc, hfont);
    SetTextColor(dc, ToRgb(t.font.color));
    const int lineHeight = LineHeight(dc);
    int y = t.top;
    for (const std::wstring& line : Lines(t.text)) {
      const int x = t.rightAligned ? t.right - TextExtentWidth(dc, line) : t.left;
      TextOutW(dc, x, y, line.c_str(), static_cast<int>(line.size()));
      y += lineHeight;
    }
    SelectObject(dc, old);
  }
  EndPaint(hwnd, &ps);
}

void Win32Backend::EraseWithWallpaper(WindowHandle window, uintptr_t dc) {
  HDC hdc = reinterpret_cast<HDC>(dc);
  // The default handling paints the wallpaper under a top-level window; where it paints
  // nothing, the desktop's own painting does the same.
  if (!DefWindowProcW(AsHwnd(window), WM_ICONERASEBKGND, static_cast<WPARAM>(dc), 0))
    PaintDesktop(hdc);
}

void Win32Backend::InvalidateWindow(WindowHandle window) {
  InvalidateRect(AsHwnd(window), nullptr, TRUE);
}

void Win32Backend::BeginWindowDrag(WindowHandle window) {
  // The press that started this holds the capture; the move loop needs the mouse to itself.
  ReleaseCapture();
  // The move loop measures from the point given here: the press, not wherever the pointer has
  // got to by the time the loop starts.
  constexpr WPARAM kMoveByCaption = 0xF012;  // SC_MOVE plus HTCAPTION
  SendMessageW(AsHwnd(window), WM_SYSCOMMAND, kMoveByCaption, static_cast<LPARAM>(GetMessagePos()));
}
