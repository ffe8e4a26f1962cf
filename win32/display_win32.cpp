// The display as the Win32 backend sees it: the shell's small-icon size at the taskbar's DPI,
// each monitor's resolution, text widths, and the messages that announce a change of
// resolution or metrics.
#include "win32/win32_backend.h"
#include "win32/text_extent.h"
#include "win32/utf.h"

namespace {
// Per-monitor DPI functions exist from Windows 8.1 and 10 on: looked up once, absent before
// (Vista, 7 and 8 have one resolution for every monitor).
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);

struct PerMonitorDpi {
  GetDpiForMonitorFn dpiForMonitor = nullptr;
  GetSystemMetricsForDpiFn metricsForDpi = nullptr;
  PerMonitorDpi() {
    // shcore.dll stays loaded for the program's life: it is a system library we call often.
    if (HMODULE shcore = LoadLibraryW(L"shcore.dll"))
      dpiForMonitor = reinterpret_cast<GetDpiForMonitorFn>(
          reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")));
    if (HMODULE user = GetModuleHandleW(L"user32.dll"))
      metricsForDpi = reinterpret_cast<GetSystemMetricsForDpiFn>(
          reinterpret_cast<void*>(GetProcAddress(user, "GetSystemMetricsForDpi")));
  }
};

const PerMonitorDpi& Functions() {
  static const PerMonitorDpi functions;
  return functions;
}

// The effective DPI of the monitor that shows the taskbar (the primary one without a taskbar),
// or 0 when the system cannot tell.
UINT TaskbarDpi() {
  const PerMonitorDpi& f = Functions();
  if (!f.dpiForMonitor) return 0;
  HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
  HMONITOR monitor = taskbar ? MonitorFromWindow(taskbar, MONITOR_DEFAULTTOPRIMARY)
                             : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  UINT x = 0, y = 0;
  constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI
  if (!monitor || FAILED(f.dpiForMonitor(monitor, kEffectiveDpi, &x, &y))) return 0;
  return y;
}
}  // namespace

int Win32Backend::SmallIconSize() {
  // The taskbar may sit on a monitor whose scale differs from the system's (and the scale may
  // have changed since the program started): ask for the size at the taskbar's DPI.
  int size = 0;
  const UINT dpi = TaskbarDpi();
  if (dpi && Functions().metricsForDpi) size = Functions().metricsForDpi(SM_CXSMICON, dpi);
  if (size <= 0) size = GetSystemMetrics(SM_CXSMICON);
  return size > 0 ? size : 16;
}

int Win32Backend::MonitorDpiAt(ScreenPoint point) {
  const PerMonitorDpi& f = Functions();
  HMONITOR monitor = MonitorFromPoint(POINT{point.x, point.y}, MONITOR_DEFAULTTONEAREST);
  UINT x = 0, y = 0;
  constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI
  if (f.dpiForMonitor && monitor && SUCCEEDED(f.dpiForMonitor(monitor, kEffectiveDpi, &x, &y)) && y > 0)
    return static_cast<int>(y);
  return ScreenDpi();
}

int Win32Backend::TextWidth(const std::string& text, const FontSpec& font) {
  HFONT hfont = FontFor(font);
  if (!hfont) return 0;
  MemoryDc dc(CreateCompatibleDC(nullptr));
  if (!dc) return 0;  // out of GDI objects: nothing measured
  Selection chosen(dc.Get(), hfont);
  return TextExtentWidth(dc.Get(), Widen(text));
}

void Win32Backend::SetDisplayChangeHandler(std::function<void()> handler) {
  displayChanged_ = std::move(handler);
}

bool Win32Backend::IsDisplayChangeMessage(UINT msg) {
  return msg == WM_DPICHANGED || msg == WM_SETTINGCHANGE || msg == WM_DISPLAYCHANGE;
}

void Win32Backend::NotifyDisplayChange() {
  if (!displayChanged_) return;
  std::function<void()> handler = displayChanged_;  // the handler may replace itself
  handler();
}
