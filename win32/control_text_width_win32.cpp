// How wide a control must be to show its whole text, measured in its own font: what a layout
// made for one language's texts checks against another's.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>

#include "framework/dpi.h"
#include "win32/handles.h"
#include "win32/text_extent.h"
#include "win32/utf.h"
#include "win32/win32_backend.h"

namespace {
HWND AsHwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }

int WidthOf(HDC dc, const std::wstring& text) { return TextExtentWidth(dc, text); }

std::wstring CaptionOf(HWND hwnd) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The widest item of a tree: the right edge of each item's text as the tree lays it out.
int TreeExtent(HWND tree) {
  int right = 0;
  for (auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); item;
       item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE,
                                                       reinterpret_cast<LPARAM>(item)))) {
    RECT r{};
    *reinterpret_cast<HTREEITEM*>(&r) = item;
    if (SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r))) right = std::max<int>(right, r.right);
  }
  return right;
}
}  // namespace

int Win32Backend::TextWidthNeeded(WindowHandle control) {
  HWND hwnd = AsHwnd(control);
  auto it = controls_.find(hwnd);
  if (it == controls_.end()) return 0;
  const int dpi = it->second.dpi > 0 ? it->second.dpi : ScreenDpi();
  ScreenDc screen;
  if (!screen.Get()) return 0;
  Selection font(screen.Get(), reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
  RECT window{}, client{};
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  const int borders = (window.right - window.left) - client.right;
  // The system's metrics at the control's resolution.
  auto metric = [&](int index) { return MulDiv(GetSystemMetrics(index), dpi, ScreenDpi()); };
  switch (it->second.kind) {
    case ControlKind::CheckBox:
      // The box, and the gap the button leaves before its text.
      return metric(SM_CXMENUCHECK) + ScaleForDpi(4, dpi) + WidthOf(screen.Get(), CaptionOf(hwnd));
    case ControlKind::Button:
      return WidthOf(screen.Get(), CaptionOf(hwnd)) + ScaleForDpi(12, dpi);
    case ControlKind::GroupBox:
      return WidthOf(screen.Get(), CaptionOf(hwnd)) + ScaleForDpi(16, dpi);
    case ControlKind::ComboList: {
      int widest = 0;
      const auto count = static_cast<int>(SendMessageW(hwnd, CB_GETCOUNT, 0, 0));
      for (int i = 0; i < count; ++i) {
        std::wstring item(static_cast<size_t>(SendMessageW(hwnd, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
        item.resize(static_cast<size_t>(SendMessageW(hwnd, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
        widest = std::max(widest, WidthOf(screen.Get(), item));
      }
      // The edge, the text's margins and the drop-down arrow.
      return widest + ScaleForDpi(8, dpi) + metric(SM_CXVSCROLL) + ScaleForDpi(4, dpi);
    }
    case ControlKind::TreeView:
      return TreeExtent(hwnd) + ScaleForDpi(2, dpi) + borders;
    case ControlKind::HotKey: {
      // The key as the field shows it: the system's names of its modifiers and of the key.
      const auto value = static_cast<WORD>(SendMessageW(hwnd, HKM_GETHOTKEY, 0, 0));
      const BYTE key = LOBYTE(value), modifiers = HIBYTE(value);
      std::string text;
      auto add = [&](uint8_t vk) { text += (text.empty() ? "" : " + ") + KeyNameText(vk); };
      if (modifiers & HOTKEYF_CONTROL) add(VK_CONTROL);
      if (modifiers & HOTKEYF_SHIFT) add(VK_SHIFT);
      if (modifiers & HOTKEYF_ALT) add(VK_MENU);
      if (key) add(key);
      return WidthOf(screen.Get(), Widen(text)) + ScaleForDpi(4, dpi) + borders;
    }
    default:
      return WidthOf(screen.Get(), CaptionOf(hwnd)) + borders;
  }
}

int Win32Backend::DialogTextWidth(const std::string& text, int dpi) {
  ScreenDc screen;
  if (!screen.Get()) return 0;
  Selection font(screen.Get(), DialogFont(dpi > 0 ? dpi : ScreenDpi()));
  return WidthOf(screen.Get(), Widen(text));
}

std::string Win32Backend::KeyNameText(uint8_t virtualKey) {
  wchar_t name[64] = {};
  const UINT scan = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
  const int length = GetKeyNameTextW(static_cast<LONG>(scan << 16), name, 64);
  return length > 0 ? Narrow(std::wstring(name, static_cast<size_t>(length))) : std::string();
}
