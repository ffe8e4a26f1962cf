// Boxes of a run that nobody may be watching: whether anyone can see the desktop at all, and a
// message box that closes itself after a while.
#include <windows.h>

#include "win32/utf.h"
#include "win32/win32_backend.h"

namespace {
// The box being timed (one at a time: boxes of one thread nest, and only the innermost runs
// its loop), found as it is activated.
HWND g_timedBox = nullptr;
HHOOK g_boxWatch = nullptr;

LRESULT CALLBACK WatchForBox(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && !g_timedBox) {
    wchar_t className[16] = {};
    // "#32770": the dialog class every message box has.
    if (GetClassNameW(reinterpret_cast<HWND>(wParam), className, 16) &&
        lstrcmpW(className, L"#32770") == 0)
      g_timedBox = reinterpret_cast<HWND>(wParam);
  }
  return CallNextHookEx(g_boxWatch, code, wParam, lParam);
}

// A thread timer: its message is dispatched by the box's own loop.
void CALLBACK CloseTimedBox(HWND, UINT, UINT_PTR, DWORD) {
  if (g_timedBox && IsWindow(g_timedBox)) EndDialog(g_timedBox, IDOK);
}
}  // namespace

bool Win32Backend::DesktopVisible() {
  USEROBJECTFLAGS flags{};
  if (!GetUserObjectInformationW(GetProcessWindowStation(), UOI_FLAGS, &flags, sizeof flags, nullptr))
    return true;  // unknown: a box that closes by itself is shown
  return (flags.dwFlags & WSF_VISIBLE) != 0;
}

int Win32Backend::ShowTimedMessageBox(WindowHandle owner, const std::string& text,
                                      const std::string& caption, unsigned flags,
                                      uint32_t timeoutMs) {
  HWND outerBox = g_timedBox;
  HHOOK outerWatch = g_boxWatch;
  g_timedBox = nullptr;
  g_boxWatch = SetWindowsHookExW(WH_CBT, WatchForBox, nullptr, GetCurrentThreadId());
  const UINT_PTR timer = SetTimer(nullptr, 0, timeoutMs, CloseTimedBox);
  const int answer = MessageBoxW(reinterpret_cast<HWND>(owner), Widen(text).c_str(),
                                 Widen(caption).c_str(), flags);
  if (timer) KillTimer(nullptr, timer);
  if (g_boxWatch) UnhookWindowsHookEx(g_boxWatch);
  g_timedBox = outerBox;
  g_boxWatch = outerWatch;
  return answer;
}
