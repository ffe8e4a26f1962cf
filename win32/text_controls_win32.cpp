// Child windows that paint one line of text in their own font and colours (the link labels).
// Each holds its state in a window property, so that it goes with the window however the window
// goes (on its own or with its parent), and counts its window and font as it makes and frees them.
#include <optional>

#include "win32/font_faces.h"
#include "win32/handles.h"
#include "win32/pointer_tracking_win32.h"
#include "win32/text_extent.h"
#include "win32/utf.h"
#include "win32/win32_backend.h"

namespace {
const wchar_t kTextControlClass[] = L"VelmoraTextControl";
const wchar_t kStateProperty[] = L"VelmoraTextControlState";

struct TextControlState {
  WindowSink* sink;
  PointerTracker tracker;
  Backend::TextLook look;
  std::wstring text;
  GdiFont font;
  ChildWindow window;  // counted while the state lives, that is until WM_NCDESTROY
};

TextControlState* StateOf(HWND hwnd) {
  return static_cast<TextControlState*>(GetPropW(hwnd, kStateProperty));
}

void Paint(HWND hwnd, TextControlState& state) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  RECT r;
  GetClientRect(hwnd, &r);
  GdiBrush brush(CreateSolidBrush(Win32Backend::ToRgb(state.look.backColor)));
  if (brush) FillRect(dc, &r, brush.Get());
  if (state.look.applicationIcon) {
    // The picture drawn for the label's size (32 x 32 at 96 DPI, 48 x 48 at 144), not a
    // smaller one stretched; a shared icon would keep the size first asked for.
    OwnedIcon icon(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1),
                                                 IMAGE_ICON, r.right, r.bottom, 0)));
    if (icon) DrawIconEx(dc, 0, 0, icon.Get(), r.right, r.bottom, 0, nullptr, DI_NORMAL);
    EndPaint(hwnd, &paint);
    return;
  }
  {
    std::optional<Selection> font;
    if (state.font) font.emplace(dc, state.font.Get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, Win32Backend::ToRgb(state.look.font.color));
    DrawTextW(dc, state.text.c_str(), static_cast<int>(state.text.size()), &r,
              DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  }
  EndPaint(hwnd, &paint);
}

LRESULT CALLBACK TextControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetPropW(hwnd, kStateProperty, create->lpCreateParams);
  }
  TextControlState* state = StateOf(hwnd);
  if (!state) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd, *state);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // painted whole in WM_PAINT
    case WM_SETCURSOR:
      if (state->look.handCursor && LOWORD(lParam) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND)));
        return TRUE;
      }
      break;
    case WM_NCDESTROY: {
      RemovePropW(hwnd, kStateProperty);
      TMessage gone{msg, wParam, lParam, 0};
      if (state->sink) state->sink->Dispatch(gone);
      delete state;  // its font freed, its window counted out
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    default:
      if ((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || msg == WM_MOUSELEAVE) {
        state->tracker.Track(hwnd, msg, lParam, state->sink);
        TMessage message{msg, wParam, lParam, 0};
        if (state->sink && state->sink->Dispatch(message)) return message.Result;
      }
      break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

GdiFont CreateLabelFont(const FontSpec& font, int height, const std::wstring& face) {
  return GdiFont(CreateFontW(-height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, font.underline,
                             FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str()));
}

int TextWidth(HDC dc, HFONT font, const std::wstring& text) {
  Selection chosen(dc, font);
  return TextExtentWidth(dc, text);
}

// Sized in points at the label's resolution (its form's), else the screen's. A text wider than
// its label is drawn a little smaller rather than cut at the label's edge: where the system
// lacks the face asked for, the one it puts in its place may be wider (under Wine every face
// at hand draws "E-Mail" in 12-pixel bold 41 or 42 pixels wide, for a label of 36).
GdiFont MakeFont(HWND hwnd, const FontSpec& font, int labelDpi, const std::wstring& text) {
  ScreenDc screen;
  const int dpi = labelDpi > 0 ? labelDpi : screen.Get() ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 96;
  int height = MulDiv(font.size, dpi, 72);
  const std::wstring face = FaceToDraw(font.name);
  GdiFont made = CreateLabelFont(font, height, face);
  RECT r{};
  if (!made || !screen.Get() || !GetClientRect(hwnd, &r)) return made;
  for (const int smallest = height * 3 / 4;
       height > smallest && TextWidth(screen.Get(), made.Get(), text) > r.right;) {
    GdiFont smaller = CreateLabelFont(font, --height, face);
    if (!smaller) break;
    made = std::move(smaller);
  }
  return made;
}

}  // namespace

WindowHandle Win32Backend::CreateTextControl(WindowHandle parent, WindowSink* sink, int left,
                                             int top, int width, int height) {
  static const bool registered = [this] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = TextControlProc;
    wc.hInstance = instance_;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = kTextControlClass;
    return RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
  auto* state = new TextControlState{sink, {}, {}, {}, {}, {}};
  HWND hwnd = CreateWindowExW(0, kTextControlClass, L"", WS_CHILD | WS_VISIBLE, left, top, width,
                              height, reinterpret_cast<HWND>(parent), nullptr, instance_, state);
  if (!hwnd) {
    delete state;
    return 0;
  }
  state->window = ChildWindow(hwnd);
  return reinterpret_cast<WindowHandle>(hwnd);
}

void Win32Backend::SetTextLook(WindowHandle control, const TextLook& look) {
  HWND hwnd = reinterpret_cast<HWND>(control);
  TextControlState* state = StateOf(hwnd);
  if (!state) return;
  if (!state->font || !(look.font == state->look.font) || look.text != state->look.text ||
      look.dpi != state->look.dpi) {
    state->font.Reset();  // before the new one is made: one font at a time per label
    state->font = MakeFont(hwnd, look.font, look.dpi, Widen(look.text));
  }
  state->look = look;
  state->text = Widen(look.text);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void Win32Backend::DestroyTextControl(WindowHandle control) {
  HWND hwnd = reinterpret_cast<HWND>(control);
  if (StateOf(hwnd)) ::DestroyWindow(hwnd);  // its WM_NCDESTROY frees the state, which counts it out
}
