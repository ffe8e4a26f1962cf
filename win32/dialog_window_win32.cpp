// Dialogs on the Win32 API: a dialog-framed form, its own modal loop (IsDialogMessage does Tab,
// Shift+Tab, Enter and Esc, with every other window of the thread disabled meanwhile), and the
// dialog font every control takes.
#include <windows.h>

#include <vector>

#include "framework/dpi.h"
#include "texts/texts.h"
#include "win32/font_faces.h"
#include "win32/utf.h"
#include "win32/win32_backend.h"

namespace {
const wchar_t kDialogFontName[] = L"\xFF2D\xFF33 \xFF30\x30B4\x30B7\x30C3\x30AF";  // ＭＳ Ｐゴシック

// The frame around a client area at a resolution: from Windows 10 1607 on the system gives it for
// any resolution; before, only at the system's (where the frame does not follow the monitor).
void AdjustFrameForDpi(RECT& frame, DWORD style, DWORD exStyle, int dpi) {
  using AdjustForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi = reinterpret_cast<AdjustForDpiFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
  if (!adjustForDpi || !adjustForDpi(&frame, style, FALSE, exStyle, static_cast<UINT>(dpi)))
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
}

BOOL CALLBACK CollectEnabled(HWND hwnd, LPARAM list) {
  if (IsWindowEnabled(hwnd)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
  return TRUE;
}
}  // namespace

HWND Win32Backend::CreateDialogWindow(WindowSink* sink, const WindowParams& params) {
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
  RECT frame{0, 0, params.width, params.height};
  AdjustFrameForDpi(frame, style, exStyle, params.dpi > 0 ? params.dpi : ScreenDpi());
  int width = frame.right - frame.left, height = frame.bottom - frame.top;
  int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  // Destroyed as a form is (DestroyWindow), which counts it out.
  OwnedWindow hwnd(CreateWindowExW(exStyle, formClass_.c_str(), Widen(params.caption).c_str(), style, left,
                                   top, width, height, appWindow_, nullptr, instance_, sink));
  // Without an icon of its own, the caption shows no system-menu picture, as a dialog's.
  if (hwnd) SendMessageW(hwnd.Get(), WM_SETICON, ICON_SMALL, 0);
  return hwnd.Release();
}

void Win32Backend::RunModal(WindowHandle dialog, const std::function<bool()>& done) {
  HWND dlg = reinterpret_cast<HWND>(dialog);
  std::vector<HWND> disabled;
  EnumThreadWindows(GetCurrentThreadId(), CollectEnabled, reinterpret_cast<LPARAM>(&disabled));
  std::erase(disabled, dlg);
  for (HWND hwnd : disabled) EnableWindow(hwnd, FALSE);
  ::ShowWindow(dlg, SW_SHOW);
  // Controls made while the dialog was hidden are painted in full once it shows.
  RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  ::SetForegroundWindow(dlg);
  SetActiveWindow(dlg);
  HWND focus = GetFocus();
  if (!focus || (focus != dlg && !IsChild(dlg, focus)))
    if (HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE)) ::SetFocus(first);
  modalDialogs_.push_back(dlg);
  struct Ended {
    std::vector<HWND>& dialogs;
    HWND dlg;
    ~Ended() { std::erase(dialogs, dlg); }
  } ended{modalDialogs_, dlg};
  MSG msg;
  while (!done()) {
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the main loop
      break;
    }
    Dispatch(msg);  // through the dialog's keyboard handling first
  }
  // The others take input again before the dialog goes, so that activation returns to them.
  for (auto it = disabled.rbegin(); it != disabled.rend(); ++it) EnableWindow(*it, TRUE);
}

HFONT Win32Backend::DialogFont(int dpi) {
  // In Japanese the dialog's own proportional Gothic, else another proportional Japanese
  // Gothic, at 12 pixels (96 DPI): the Japanese layout is made for the narrow kana of these.
  // In any other language the system's UI font, whose glyphs are the system's language's (a
  // Japanese font would draw each backslash of a path as a yen sign).
  const bool japanese = CurrentLanguage() == Language::Japanese;
  if (auto it = dialogFonts_.find({dpi, japanese}); it != dialogFonts_.end()) return it->second.Get();
  GdiFont font;
  for (const wchar_t* name : {kDialogFontName, L"MS UI Gothic", L"IPAPGothic"}) {
    if (!japanese) break;
    if (font || !FontInstalled(name)) continue;
    font = GdiFont(CreateFontW(-ScaleForDpi(12, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                       SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       VARIABLE_PITCH | FF_DONTCARE, name));
  }
  if (!font) {
    // The system's own UI font has the glyphs of the system's language.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
      // Given at the system's resolution.
      metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, dpi, ScreenDpi());
      font = GdiFont(CreateFontIndirectW(&metrics.lfMessageFont));
    }
  }
  if (!font) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  return dialogFonts_.emplace(std::make_pair(dpi, japanese), std::move(font)).first->second.Get();
}
