// The user's state as Windows tells it: the high-contrast theme, how the taskbar is drawn
// and the messages that announce a change of colours, and whether a full-screen program, a presentation or quiet hours hold
// notifications back.
#include "win32/win32_backend.h"

#include <dwmapi.h>
#include <shellapi.h>
#include <uxtheme.h>
#include <versionhelpers.h>

std::optional<HighContrastTheme> Win32Backend::HighContrast() {
  HIGHCONTRASTW contrast{};
  contrast.cbSize = sizeof contrast;
  if (!SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) ||
      !(contrast.dwFlags & HCF_HIGHCONTRASTON))
    return std::nullopt;
  return HighContrastTheme{static_cast<int32_t>(GetSysColor(COLOR_WINDOWTEXT)),
                           static_cast<int32_t>(GetSysColor(COLOR_WINDOW))};
}

TaskbarLook Win32Backend::ReadTaskbarLook() {
  TaskbarLook look;
  look.release = IsWindows10OrGreater()  ? WindowsRelease::Ten
                 : IsWindows8OrGreater() ? WindowsRelease::Eight
                 : IsWindows7OrGreater() ? WindowsRelease::Seven
                                         : WindowsRelease::Vista;
  // Windows 10 from 1903 and 11 keep the user's choice here; a switch comes as WM_SETTINGCHANGE
  // "ImmersiveColorSet".
  DWORD light = 0, size = sizeof light;
  if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                   L"SystemUsesLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size) == ERROR_SUCCESS)
    look.lightTheme = light != 0;
  else
    look.lightTheme.reset();
  look.visualStyle = IsThemeActive();
  BOOL composition = FALSE;
  look.composition = SUCCEEDED(DwmIsCompositionEnabled(&composition)) && composition;
  DWORD argb = 0;
  BOOL opaque = FALSE;
  if (SUCCEEDED(DwmGetColorizationColor(&argb, &opaque)))  // 0xAARRGGBB
    look.colorization = static_cast<int32_t>(((argb & 0xFF) << 16) | (argb & 0xFF00) | ((argb >> 16) & 0xFF));
  look.buttonFace = static_cast<int32_t>(GetSysColor(COLOR_3DFACE));
  return look;
}

void Win32Backend::SetColorChangeHandler(std::function<void()> handler) {
  colorChanged_ = std::move(handler);
}

bool Win32Backend::IsColorChangeMessage(UINT msg) {
  // A theme switched on or off comes as a change of settings (SPI_SETHIGHCONTRAST) and of the
  // system colours; either may come alone. A switch of the taskbar between light and dark comes
  // as a change of settings too ("ImmersiveColorSet"); a visual style, composition or the
  // colorization colour switched each come as their own message.
  return msg == WM_SYSCOLORCHANGE || msg == WM_SETTINGCHANGE || msg == WM_THEMECHANGED ||
         msg == WM_DWMCOMPOSITIONCHANGED || msg == WM_DWMCOLORIZATIONCOLORCHANGED;
}

void Win32Backend::NotifyColorChange() {
  if (!colorChanged_) return;
  std::function<void()> handler = colorChanged_;  // the handler may replace itself
  handler();
}

UserNotificationState Win32Backend::NotificationState() {
  // Looked up at run time: a shell without it cannot tell, and nothing is held back.
  using QueryFn = HRESULT(WINAPI*)(QUERY_USER_NOTIFICATION_STATE*);
  static const QueryFn query = [] {
    HMODULE shell = GetModuleHandleW(L"shell32.dll");
    return shell ? reinterpret_cast<QueryFn>(reinterpret_cast<void*>(
                       GetProcAddress(shell, "SHQueryUserNotificationState")))
                 : nullptr;
  }();
  QUERY_USER_NOTIFICATION_STATE state{};
  if (!query || FAILED(query(&state))) return UserNotificationState::Unknown;
  constexpr int kStoreApp = 7;  // QUNS_APP, from Windows 8 on (named only for that target)
  switch (static_cast<int>(state)) {
    case QUNS_NOT_PRESENT: return UserNotificationState::NotPresent;
    case QUNS_BUSY: return UserNotificationState::Busy;
    case QUNS_RUNNING_D3D_FULL_SCREEN: return UserNotificationState::FullScreenDirect3D;
    case QUNS_PRESENTATION_MODE: return UserNotificationState::Presentation;
    case QUNS_ACCEPTS_NOTIFICATIONS: return UserNotificationState::AcceptsNotifications;
    case QUNS_QUIET_TIME: return UserNotificationState::QuietTime;
    case kStoreApp: return UserNotificationState::App;
    default: return UserNotificationState::Unknown;
  }
}
