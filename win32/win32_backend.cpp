#include "win32/win32_backend.h"

#include <shellapi.h>

#include <iterator>

#include "win32/utf.h"

namespace {
const wchar_t kAppClass[] = L"VelmoraApplication";
const wchar_t kFormClass[] = L"VelmoraForm";
constexpr UINT WM_WAKEUP = WM_APP + 1;
constexpr UINT WM_TRAY = WM_APP + 2;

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
  taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
}

Win32Backend::~Win32Backend() {
  while (!trays_.empty()) DeleteTrayIcon(trays_.begin()->first);
  for (auto& [key, font] : fonts_)
    if (DeleteObject(font)) --Counts().gdi;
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
    if (msg == WM_TRAY) {
      self->OnTrayMessage(wParam, static_cast<UINT>(lParam));
      return 0;
    }
    if (msg == self->taskbarCreated_ && msg != 0) {
      self->ReAddTrayIcons();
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
  if (g_backend && g_backend->ReflectNotification(msg, wParam, lParam)) return 0;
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
  if (params.dialog) return reinterpret_cast<WindowHandle>(CreateDialogWindow(sink, params));
  DWORD style = params.popup ? WS_POPUP : WS_OVERLAPPEDWINDOW;
  HWND hwnd = CreateWindowExW(0, kFormClass, Widen(params.caption).c_str(), style, params.left,
                              params.top, params.width, params.height, appWindow_, nullptr,
                              instance_, sink);
  if (hwnd) ++Counts().user;
  return reinterpret_cast<WindowHandle>(hwnd);
}

void Win32Backend::DestroyWindow(WindowHandle window) {
  HWND hwnd = AsHwnd(window);
  if (controls_.count(hwnd)) {  // controls are counted out when they go (WM_NCDESTROY)
    ::DestroyWindow(hwnd);
    return;
  }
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

int Win32Backend::ScreenDpi() {
  HDC screen = GetDC(nullptr);
  int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

COLORREF Win32Backend::ToRgb(int32_t color) {
  auto value = static_cast<uint32_t>(color);
  if (value & 0x80000000u) return GetSysColor(static_cast<int>(value & 0xFF));
  if (value == 0x1FFFFFFFu) return RGB(0, 0, 0);  // "no colour"
  return value & 0x00FFFFFFu;
}

HFONT Win32Backend::FontFor(const FontSpec& font) {
  // The tray draws in two fonts over and over: keep each one made, for the program's life.
  // (std::to_wstring would link the C runtime's wide printf into the exe.)
  std::wstring key = Widen(font.name + "|" + std::to_string(font.size) + (font.bold ? "b" : ""));
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  if (!logPixelsY_) {
    HDC screen = GetDC(nullptr);
    logPixelsY_ = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
  }
  HFONT hfont = CreateFontW(-MulDiv(font.size, logPixelsY_, 72), 0, 0, 0,
                            font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                            DEFAULT_PITCH | FF_DONTCARE, Widen(font.name).c_str());
  if (hfont) {
    ++Counts().gdi;
    fonts_[key] = hfont;
  }
  return hfont;
}

void Win32Backend::DrawText(BitmapHandle bitmap, int x, int y, const std::string& text,
                            const FontSpec& font, bool opaque, int32_t backColor) {
  HFONT hfont = FontFor(font);
  if (!hfont) return;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ oldBitmap = SelectObject(dc, reinterpret_cast<HBITMAP>(bitmap));
  HGDIOBJ oldFont = SelectObject(dc, hfont);
  SetTextColor(dc, ToRgb(font.color));
  SetBkMode(dc, opaque ? OPAQUE : TRANSPARENT);
  SetBkColor(dc, ToRgb(backColor));
  std::wstring wide = Widen(text);
  TextOutW(dc, x, y, wide.c_str(), static_cast<int>(wide.size()));
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteDC(dc);
}

IconHandle Win32Backend::CreateIcon(BitmapHandle mask, BitmapHandle color) {
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmMask = reinterpret_cast<HBITMAP>(mask);
  info.hbmColor = reinterpret_cast<HBITMAP>(color);
  HICON icon = CreateIconIndirect(&info);
  if (icon) ++Counts().user;
  return reinterpret_cast<IconHandle>(icon);
}

IconHandle Win32Backend::CopyApplicationIcon() {
  HANDLE icon = LoadImageW(instance_, MAKEINTRESOURCEW(1), IMAGE_ICON, 16, 16, 0);
  if (icon) ++Counts().user;
  return reinterpret_cast<IconHandle>(icon);
}

IconHandle Win32Backend::CopyIcon(IconHandle icon) {
  HICON copy = ::CopyIcon(reinterpret_cast<HICON>(icon));
  if (copy) ++Counts().user;
  return reinterpret_cast<IconHandle>(copy);
}

void Win32Backend::DestroyIcon(IconHandle icon) {
  if (icon && ::DestroyIcon(reinterpret_cast<HICON>(icon))) --Counts().user;
}

bool Win32Backend::NotifyTray(DWORD message, UINT_PTR id, const TrayEntry& entry) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = appWindow_;
  data.uID = static_cast<UINT>(id);
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = WM_TRAY;
  data.hIcon = entry.icon;
  lstrcpynW(data.szTip, entry.tip.c_str(), static_cast<int>(std::size(data.szTip)));
  return Shell_NotifyIconW(message, &data) != FALSE;
}

TrayHandle Win32Backend::AddTrayIcon(TraySink* sink, IconHandle icon, const std::string& tip) {
  UINT_PTR id = nextTrayId_++;
  TrayEntry entry{sink, reinterpret_cast<HICON>(CopyIcon(icon)), Widen(tip)};
  NotifyTray(NIM_ADD, id, entry);
  trays_[id] = entry;
  return id;
}

void Win32Backend::ModifyTrayIcon(TrayHandle tray, IconHandle icon, const std::string& tip) {
  auto it = trays_.find(tray);
  if (it == trays_.end()) return;
  TrayEntry& entry = it->second;
  HICON previous = entry.icon;
  entry.icon = reinterpret_cast<HICON>(CopyIcon(icon));
  entry.tip = Widen(tip);
  NotifyTray(NIM_MODIFY, tray, entry);
  DestroyIcon(reinterpret_cast<IconHandle>(previous));
}

void Win32Backend::DeleteTrayIcon(TrayHandle tray) {
  auto it = trays_.find(tray);
  if (it == trays_.end()) return;
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = appWindow_;
  data.uID = static_cast<UINT>(tray);
  Shell_NotifyIconW(NIM_DELETE, &data);
  DestroyIcon(reinterpret_cast<IconHandle>(it->second.icon));
  trays_.erase(it);
}

void Win32Backend::ShowTrayBalloon(TrayHandle tray, const std::string& title,
                                   const std::string& text, uint32_t timeoutMs) {
  if (!trays_.count(tray)) return;
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = appWindow_;
  data.uID = static_cast<UINT>(tray);
  data.uFlags = NIF_INFO;
  data.dwInfoFlags = NIIF_INFO;
  data.uTimeout = timeoutMs;
  lstrcpynW(data.szInfoTitle, Widen(title).c_str(), static_cast<int>(std::size(data.szInfoTitle)));
  lstrcpynW(data.szInfo, Widen(text).c_str(), static_cast<int>(std::size(data.szInfo)));
  Shell_NotifyIconW(NIM_MODIFY, &data);
}

void Win32Backend::ReAddTrayIcons() {
  for (auto& [id, entry] : trays_) NotifyTray(NIM_ADD, id, entry);
}

void Win32Backend::OnTrayMessage(UINT_PTR id, UINT mouseMessage) {
  auto it = trays_.find(id);
  if (it == trays_.end() || !it->second.sink) return;
  TrayMouse event;
  switch (mouseMessage) {
    case WM_MOUSEMOVE: event = TrayMouse::Move; break;
    case WM_LBUTTONDOWN: event = TrayMouse::LeftDown; break;
    case WM_LBUTTONUP: event = TrayMouse::LeftUp; break;
    case WM_LBUTTONDBLCLK: event = TrayMouse::LeftDoubleClick; break;
    case WM_RBUTTONDOWN: event = TrayMouse::RightDown; break;
    case WM_RBUTTONUP: event = TrayMouse::RightUp; break;
    case WM_MBUTTONDOWN: event = TrayMouse::MiddleDown; break;
    case WM_MBUTTONUP: event = TrayMouse::MiddleUp; break;
    default: return;
  }
  POINT p{};
  GetCursorPos(&p);
  it->second.sink->OnTrayMouse(event, p.x, p.y);
}

void Win32Backend::SetForegroundWindow(WindowHandle window) {
  ::SetForegroundWindow(reinterpret_cast<HWND>(window));
}
