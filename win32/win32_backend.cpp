#include "win32/win32_backend.h"

#include "win32/utf.h"

namespace {
const wchar_t kAppClass[] = L"VelmoraApplication";
const wchar_t kFormClass[] = L"VelmoraForm";
constexpr UINT WM_WAKEUP = WM_APP + 1;

Win32Backend* g_backend = nullptr;

HWND AsHwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }
}  // namespace

HandleCounts& Win32Backend::Counts() {
  static HandleCounts counts;
  return counts;
}

Win32Backend::Win32Backend(HINSTANCE instance) : instance_(instance) {
  g_backend = this;
  WNDCLASSEXW app{};
  app.cbSize = sizeof app;
  app.lpfnWndProc = AppWindowProc;
  app.hInstance = instance_;
  app.lpszClassName = kAppClass;
  app.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(1));
  RegisterClassExW(&app);

  WNDCLASSEXW form{};
  form.cbSize = sizeof form;
  form.lpfnWndProc = FormWindowProc;
  form.hInstance = instance_;
  form.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  form.lpszClassName = kFormClass;
  RegisterClassExW(&form);

  appWindow_ = CreateWindowExW(0, kAppClass, L"Velmora", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               instance_, nullptr);
  if (appWindow_) ++Counts().user;
}

Win32Backend::~Win32Backend() {
  for (auto& [id, tick] : timers_) KillTimer(appWindow_, id);
  if (appWindow_ && ::DestroyWindow(appWindow_)) --Counts().user;
  if (g_backend == this) g_backend = nullptr;
}

LRESULT CALLBACK Win32Backend::AppWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Win32Backend* self = g_backend;
  if (self) {
    if (msg == WM_TIMER) {
      auto it = self->timers_.find(wParam);
      if (it != self->timers_.end()) {
        std::function<void()> tick = it->second;  // the tick may destroy the timer
        tick();
      }
      return 0;
    }
    if (msg == WM_WAKEUP) {
      if (self->serveSynchronize_) self->serveSynchronize_();
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK Win32Backend::FormWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* sink = reinterpret_cast<WindowSink*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (sink) {
    TMessage message{msg, wParam, lParam, 0};
    if (sink->Dispatch(message)) return message.Result;
  }
  if (msg == WM_ERASEBKGND && g_backend) {
    auto it = g_backend->windowColors_.find(hwnd);
    if (it != g_backend->windowColors_.end()) {
      RECT r;
      GetClientRect(hwnd, &r);
      HBRUSH brush = CreateSolidBrush(it->second);
      ::FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
      DeleteObject(brush);
      return 1;
    }
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void Win32Backend::Dispatch(const MSG& msg) {
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

void Win32Backend::RunMessageLoop(const std::function<void()>& serveSynchronize) {
  serveSynchronize_ = serveSynchronize;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) Dispatch(msg);
}

void Win32Backend::ProcessMessages(const std::function<void()>& serveSynchronize) {
  serveSynchronize_ = serveSynchronize;
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Leave the quit request for the main loop.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    Dispatch(msg);
  }
  if (serveSynchronize) serveSynchronize();
}

void Win32Backend::Quit() {
  if (quitPosted_) return;
  quitPosted_ = true;
  PostQuitMessage(0);
}

void Win32Backend::WakeUp() { PostMessageW(appWindow_, WM_WAKEUP, 0, 0); }

TimerHandle Win32Backend::CreateTimer(uint32_t intervalMs, std::function<void()> onTick) {
  UINT_PTR id = nextTimerId_++;
  if (!SetTimer(appWindow_, id, intervalMs, nullptr)) return 0;
  timers_[id] = std::move(onTick);
  return id;
}

void Win32Backend::DestroyTimer(TimerHandle timer) {
  if (timers_.erase(timer)) KillTimer(appWindow_, timer);
}

int Win32Backend::ShowMessageBox(WindowHandle owner, const std::string& text,
                             const std::string& caption, unsigned flags) {
  return MessageBoxW(AsHwnd(owner), Widen(text).c_str(), Widen(caption).c_str(), flags);
}

WindowHandle Win32Backend::CreateFormWindow(WindowSink* sink, const WindowParams& params) {
  DWORD style = params.popup ? WS_POPUP : WS_OVERLAPPEDWINDOW;
  HWND hwnd = CreateWindowExW(0, kFormClass, Widen(params.caption).c_str(), style, params.left,
                              params.top, params.width, params.height, appWindow_, nullptr,
                              instance_, sink);
  if (hwnd) ++Counts().user;
  return reinterpret_cast<WindowHandle>(hwnd);
}

void Win32Backend::DestroyWindow(WindowHandle window) {
  HWND hwnd = AsHwnd(window);
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);  // no more messages to a form that is going
  windowColors_.erase(hwnd);
  if (::DestroyWindow(hwnd)) --Counts().user;
}

void Win32Backend::ShowWindow(WindowHandle window, bool visible) {
  ::ShowWindow(AsHwnd(window), visible ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void Win32Backend::SetBounds(WindowHandle window, int left, int top, int width, int height) {
  SetWindowPos(AsHwnd(window), nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Backend::SetWindowColor(WindowHandle window, int32_t color) {
  windowColors_[AsHwnd(window)] = ToRgb(color);
  InvalidateRect(AsHwnd(window), nullptr, TRUE);
}

void Win32Backend::SetExStyle(WindowHandle window, uint32_t exStyle) {
  SetWindowLongW(AsHwnd(window), GWL_EXSTYLE, static_cast<LONG>(exStyle));
}

void Win32Backend::SetTopmost(WindowHandle window) {
  SetWindowPos(AsHwnd(window), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BitmapHandle Win32Backend::CreateBitmap(int width, int height) {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  if (bitmap) ++Counts().gdi;
  return reinterpret_cast<BitmapHandle>(bitmap);
}

void Win32Backend::DestroyBitmap(BitmapHandle bitmap) {
  if (bitmap && DeleteObject(reinterpret_cast<HBITMAP>(bitmap))) --Counts().gdi;
}

void Win32Backend::FillRect(BitmapHandle bitmap, int left, int top, int right, int bottom,
                            int32_t color) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HBITMAP>(bitmap));
  RECT r{left, top, right, bottom};
  HBRUSH brush = CreateSolidBrush(ToRgb(color));
  ::FillRect(dc, &r, brush);
  DeleteObject(brush);
  SelectObject(dc, old);
  DeleteDC(dc);
}

std::string Win32Backend::ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size()) {
      path.resize(n);
      return Narrow(path);
    }
    path.resize(path.size() * 2);
  }
}

COLORREF Win32Backend::ToRgb(int32_t color) {
  auto value = static_cast<uint32_t>(color);
  if (value & 0x80000000u) return GetSysColor(static_cast<int>(value & 0xFF));
  if (value == 0x1FFFFFFFu) return RGB(0, 0, 0);  // "no colour"
  return value & 0x00FFFFFFu;
}
