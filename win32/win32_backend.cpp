#include "win32/win32_backend.h"

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>

#include "framework/application.h"
#include "framework/exceptions.h"
#include "framework/version.h"
#include "win32/font_faces.h"
#include "win32/utf.h"

namespace {
constexpr UINT WM_WAKEUP = WM_APP + 1;

Win32Backend* g_backend = nullptr;

HWND AsHwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }

[[noreturn]] void StartFailed(const char* step) {
  const DWORD code = GetLastError();
  throw Exception(std::string("Velmora cannot start: ") + step + " failed (error " +
                  std::to_string(code) + ")");
}
}  // namespace

Win32Backend::Win32Backend(HINSTANCE instance, const std::wstring& classPrefix)
    : instance_(instance),
      appClass_(classPrefix + L"Application"),
      formClass_(classPrefix + L"Form") {
  g_backend = this;
  try {
    WNDCLASSEXW app{};
    app.cbSize = sizeof app;
    app.lpfnWndProc = AppWindowProc;
    app.hInstance = instance_;
    app.lpszClassName = appClass_.c_str();
    app.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(1));
    if (!RegisterClassExW(&app)) StartFailed("RegisterClassExW");
    appClassRegistered_ = true;

    WNDCLASSEXW form{};
    form.cbSize = sizeof form;
    form.lpfnWndProc = FormWindowProc;
    form.hInstance = instance_;
    form.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    form.lpszClassName = formClass_.c_str();
    if (!RegisterClassExW(&form)) StartFailed("RegisterClassExW");
    formClassRegistered_ = true;

    appWindow_ = OwnedWindow(CreateWindowExW(0, appClass_.c_str(), L"Velmora", WS_POPUP, 0, 0, 0,
                                             0, nullptr, nullptr, instance_, nullptr))
                     .Release();
    if (!appWindow_) StartFailed("CreateWindowExW");
  } catch (...) {
    Teardown();  // the destructor does not run for a constructor that raises
    throw;
  }
  taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
}

Win32Backend::~Win32Backend() { Teardown(); }

void Win32Backend::Teardown() {
  while (!trays_.empty()) DeleteTrayIcon(trays_.begin()->first);
  fonts_.clear();
  for (auto& [id, tick] : timers_) KillTimer(appWindow_, id);
  timers_.clear();
  OwnedWindow::Adopt(appWindow_);
  appWindow_ = nullptr;
  // Unregistered, so that another backend in the same process can register them again.
  if (formClassRegistered_) UnregisterClassW(formClass_.c_str(), instance_);
  if (appClassRegistered_) UnregisterClassW(appClass_.c_str(), instance_);
  formClassRegistered_ = appClassRegistered_ = false;
  if (g_backend == this) g_backend = nullptr;
}

LRESULT CALLBACK Win32Backend::AppWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Win32Backend* self = g_backend;
  bool handled = false;
  // Nothing may leave a window procedure into the system.
  GuardCallback([&] {
    if (!self) return;
    handled = true;
    if (msg == WM_TIMER) {
      auto it = self->timers_.find(wParam);
      if (it != self->timers_.end()) {
        std::function<void()> tick = it->second;  // the tick may destroy the timer
        tick();
      }
    } else if (msg == WM_WAKEUP) {
      if (self->serveSynchronize_) self->serveSynchronize_();
    } else if (msg == kTrayMessage) {
      self->OnTrayMessage(wParam, lParam);
    } else if (msg == self->taskbarCreated_ && msg != 0) {
      self->ReAddTrayIcons();
      self->NotifyDisplayChange();  // a new shell may show its icons at another size
    } else {
      handled = false;
      if (IsDisplayChangeMessage(msg)) self->NotifyDisplayChange();
      if (IsColorChangeMessage(msg)) self->NotifyColorChange();
    }
  });
  return handled ? 0 : DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK Win32Backend::FormWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  std::optional<LRESULT> result;
  // Nothing may leave a window procedure into the system.
  GuardCallback([&] {
    if (g_backend && g_backend->ReflectNotification(msg, wParam, lParam)) {
      result = 0;
      return;
    }
    auto* sink = reinterpret_cast<WindowSink*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (sink) {
      TMessage message{msg, wParam, lParam, 0};
      if (sink->Dispatch(message)) {
        result = message.Result;
        return;
      }
    }
    if (msg == WM_ERASEBKGND && g_backend) {
      auto it = g_backend->windowColors_.find(hwnd);
      if (it != g_backend->windowColors_.end()) {
        RECT r;
        GetClientRect(hwnd, &r);
        GdiBrush brush(CreateSolidBrush(it->second));
        ::FillRect(reinterpret_cast<HDC>(wParam), &r, brush.Get());
        result = 1;
      }
    }
  });
  return result ? *result : DefWindowProcW(hwnd, msg, wParam, lParam);
}

void Win32Backend::Dispatch(const MSG& msg) {
  if (!modalDialogs_.empty() && IsDialogMessageW(modalDialogs_.back(), const_cast<MSG*>(&msg))) return;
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

// A wake-up the system refuses (a full queue) is sent again by the waiting thread.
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
  // Set by the test scripts: a box nobody can answer would hang the run, so it fails it.
  if (std::getenv("VELMORA_NO_MODAL_BOXES")) {
    // fputs, not printf: printf would bring the C runtime's whole formatter into the exe.
    for (const char* part : {"Velmora: a message box would wait for a user: ", caption.c_str(), ": ",
                             text.c_str(), "\n"})
      std::fputs(part, stderr);
    std::fflush(stderr);
    std::_Exit(kModalBoxExitCode);
  }
  return MessageBoxW(AsHwnd(owner), Widen(text).c_str(), Widen(caption).c_str(), flags);
}

WindowHandle Win32Backend::CreateFormWindow(WindowSink* sink, const WindowParams& params) {
  if (params.dialog) return reinterpret_cast<WindowHandle>(CreateDialogWindow(sink, params));
  DWORD style = params.popup ? WS_POPUP : WS_OVERLAPPEDWINDOW;
  OwnedWindow hwnd(CreateWindowExW(0, formClass_.c_str(), Widen(params.caption).c_str(), style,
                                   params.left, params.top, params.width, params.height,
                                   appWindow_, nullptr, instance_, sink));
  return reinterpret_cast<WindowHandle>(hwnd.Release());
}

void Win32Backend::DestroyWindow(WindowHandle window) {
  HWND hwnd = AsHwnd(window);
  if (controls_.count(hwnd)) {  // controls are counted out when they go (WM_NCDESTROY)
    ::DestroyWindow(hwnd);
    return;
  }
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);  // no more messages to a form that is going
  windowColors_.erase(hwnd);
  OwnedWindow::Adopt(hwnd);
}

void Win32Backend::ShowWindow(WindowHandle window, bool visible) {
  HWND hwnd = AsHwnd(window);
  ::ShowWindow(hwnd, visible ? SW_SHOWNOACTIVATE : SW_HIDE);
  // Shown without the activation, a topmost window is put at the top of the topmost windows
  // all the same: it comes in front of the window the user works in, which keeps the keyboard.
  if (visible && (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST))
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32Backend::SetBounds(WindowHandle window, int left, int top, int width, int height) {
  SetWindowPos(AsHwnd(window), nullptr, left, top, width, height + DropDownHeight(AsHwnd(window)),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Backend::SetWindowColor(WindowHandle window, int32_t color) {
  windowColors_[AsHwnd(window)] = ToRgb(color);
  InvalidateRect(AsHwnd(window), nullptr, TRUE);
}

void Win32Backend::SetExStyle(WindowHandle window, uint32_t exStyle) {
  SetWindowLongW(AsHwnd(window), GWL_EXSTYLE, static_cast<LONG>(exStyle));
}

void Win32Backend::SetTopmost(WindowHandle window) {
  SetWindowPos(AsHwnd(window), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

BitmapHandle Win32Backend::CreateBitmap(int width, int height) {
  ScreenDc screen;
  GdiBitmap bitmap(CreateCompatibleBitmap(screen.Get(), width, height));
  return reinterpret_cast<BitmapHandle>(bitmap.Release());
}

void Win32Backend::DestroyBitmap(BitmapHandle bitmap) {
  GdiBitmap::Adopt(reinterpret_cast<HBITMAP>(bitmap));
}

void Win32Backend::FillRect(BitmapHandle bitmap, int left, int top, int right, int bottom,
                            int32_t color) {
  MemoryDc dc(CreateCompatibleDC(nullptr));
  if (!dc) return;
  Selection picture(dc.Get(), reinterpret_cast<HBITMAP>(bitmap));
  RECT r{left, top, right, bottom};
  GdiBrush brush(CreateSolidBrush(ToRgb(color)));
  ::FillRect(dc.Get(), &r, brush.Get());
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

std::optional<std::string> Win32Backend::FinalPathName(const std::string& path) {
  // Opening for no access reads nothing and lets every other user of the file go on; a folder
  // opens only with backup semantics.
  const HANDLE file = CreateFileW(Widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::wstring final(MAX_PATH, L'\0');
  DWORD n = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (n >= final.size()) {  // too small: n is the size it needs
    final.resize(n + 1);
    n = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  }
  CloseHandle(file);
  if (n == 0 || n >= final.size()) return std::nullopt;
  final.resize(n);
  return Narrow(final);
}

uint64_t Win32Backend::ProgramVersion() {
  const uint64_t built = uint64_t{VELMORA_VERSION_MAJOR} << 48 | uint64_t{VELMORA_VERSION_MINOR} << 32;
  // The fixed part of the version resource, which Explorer shows too: a copy whose resource
  // says otherwise is taken at its word.
  const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(VS_VERSION_INFO), MAKEINTRESOURCEW(16));
  const HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
  const auto* bytes = static_cast<const BYTE*>(loaded ? LockResource(loaded) : nullptr);
  const DWORD size = found ? SizeofResource(nullptr, found) : 0;
  if (!bytes) return built;
  for (DWORD at = 0; at + sizeof(VS_FIXEDFILEINFO) <= size; at += 4) {
    VS_FIXEDFILEINFO info;
    memcpy(&info, bytes + at, sizeof info);
    if (info.dwSignature == 0xFEEF04BD)
      return uint64_t{info.dwFileVersionMS} << 32 | info.dwFileVersionLS;
  }
  return built;
}

int Win32Backend::ScreenDpi() {
  ScreenDc screen;
  int dpi = screen.Get() ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 0;
  return dpi > 0 ? dpi : 96;
}

COLORREF Win32Backend::ToRgb(int32_t color) {
  auto value = static_cast<uint32_t>(color);
  if (value & 0x80000000u) return GetSysColor(static_cast<int>(value & 0xFF));
  if (value == 0x1FFFFFFFu) return RGB(0, 0, 0);  // "no colour"
  return value & 0x00FFFFFFu;
}

HFONT Win32Backend::FontFor(const FontSpec& font) {
  // Window texts are drawn in the same few fonts over and over (the meter's two columns and the
  // line under its graph): keep the three used last, so that sizes tried while fitting a text,
  // or left behind by a change of resolution, do not pile up.
  constexpr size_t kKeptFonts = 3;
  // (std::to_wstring would link the C runtime's wide printf into the exe.)
  std::wstring key = Widen(font.name + "|" + std::to_string(font.size) + "|" +
                           std::to_string(font.height) + (font.bold ? "b" : "") +
                           (font.underline ? "u" : ""));
  for (auto it = fonts_.begin(); it != fonts_.end(); ++it) {
    if (it->first != key) continue;
    std::pair<std::wstring, GdiFont> used = std::move(*it);
    fonts_.erase(it);
    fonts_.push_back(std::move(used));
    return fonts_.back().second.Get();
  }
  if (!logPixelsY_) logPixelsY_ = ScreenDpi();
  const int height = font.height > 0 ? font.height : MulDiv(font.size, logPixelsY_, 72);
  GdiFont hfont(CreateFontW(-height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE,
                            font.underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                            DEFAULT_PITCH | FF_DONTCARE, FaceToDraw(font.name).c_str()));
  if (!hfont) return nullptr;
  if (fonts_.size() == kKeptFonts) fonts_.erase(fonts_.begin());  // no DC holds it between calls
  fonts_.emplace_back(std::move(key), std::move(hfont));
  return fonts_.back().second.Get();
}

void Win32Backend::DrawText(BitmapHandle bitmap, int x, int y, const std::string& text,
                            const FontSpec& font, bool opaque, int32_t backColor) {
  HFONT hfont = FontFor(font);
  if (!hfont) return;
  MemoryDc dc(CreateCompatibleDC(nullptr));
  if (!dc) return;
  Selection picture(dc.Get(), reinterpret_cast<HBITMAP>(bitmap));
  Selection face(dc.Get(), hfont);
  SetTextColor(dc.Get(), ToRgb(font.color));
  SetBkMode(dc.Get(), opaque ? OPAQUE : TRANSPARENT);
  SetBkColor(dc.Get(), ToRgb(backColor));
  std::wstring wide = Widen(text);
  TextOutW(dc.Get(), x, y, wide.c_str(), static_cast<int>(wide.size()));
}

IconHandle Win32Backend::CreateIcon(BitmapHandle mask, BitmapHandle color) {
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmMask = reinterpret_cast<HBITMAP>(mask);
  info.hbmColor = reinterpret_cast<HBITMAP>(color);
  return reinterpret_cast<IconHandle>(OwnedIcon(CreateIconIndirect(&info)).Release());
}

IconHandle Win32Backend::CopyApplicationIcon() {
  // The icon file holds the picture at each small-icon size: the one the shell shows now is
  // picked, not a 16 x 16 picture the shell would stretch.
  const int size = SmallIconSize();
  OwnedIcon icon(
      static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0)));
  return reinterpret_cast<IconHandle>(icon.Release());
}

IconHandle Win32Backend::CopyIcon(IconHandle icon) {
  return reinterpret_cast<IconHandle>(OwnedIcon(::CopyIcon(reinterpret_cast<HICON>(icon))).Release());
}

void Win32Backend::DestroyIcon(IconHandle icon) {
  OwnedIcon::Adopt(reinterpret_cast<HICON>(icon));
}

void Win32Backend::SetForegroundWindow(WindowHandle window) {
  ::SetForegroundWindow(reinterpret_cast<HWND>(window));
}

WindowHandle Win32Backend::LastActivePopup(WindowHandle window) {
  // The system keeps the last active popup on the top-level owner only: asked of an owned
  // window, it answers that window.
  HWND root = GetAncestor(AsHwnd(window), GA_ROOTOWNER);
  if (!root) return 0;
  HWND popup = GetLastActivePopup(root);
  if (!popup || !IsWindowVisible(popup) || !IsWindowEnabled(popup)) return 0;
  return reinterpret_cast<WindowHandle>(popup);
}

bool Win32Backend::IsForegroundWindow(WindowHandle window) {
  return window && GetForegroundWindow() == AsHwnd(window);
}

void Win32Backend::SetForegroundToDesktop() { ::SetForegroundWindow(GetDesktopWindow()); }

uint16_t Win32Backend::DisplayLanguage() { return GetUserDefaultUILanguage(); }

bool Win32Backend::RunningUnderWine() {
  static const bool wine = [] {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
  }();
  return wine;
}
