#include "framework/desktop.h"
#include "texts/texts.h"

#include <string_view>

#include "framework/application.h"
#include "framework/exceptions.h"
#include "framework/text.h"

namespace {
constexpr const char* kStartupKeyText =
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

std::string_view WithoutQuotes(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    text = text.substr(1, text.size() - 2);
  return text;
}

// Whether black stands out more than white on the colour (RGB, 0x00BBGGRR), by their contrast
// ratios against its relative luminance. Each channel's light is taken as its square, close to
// sRGB's curve: it moves the turning point only among greys on which both stand out alike.
bool IsLightColour(int32_t rgb) {
  double luminance = 0;
  const double weights[] = {0.2126, 0.7152, 0.0722};
  for (int channel = 0; channel < 3; ++channel) {
    const double value = ((rgb >> (8 * channel)) & 0xFF) / 255.0;
    luminance += weights[channel] * value * value;
  }
  return (luminance + 0.05) / 0.05 > 1.05 / (luminance + 0.05);
}
}  // namespace

TScreenRect WorkAreaAt(ScreenPoint point) { return Application->Platform().WorkAreaAt(point); }

std::string UserDataFolder() { return Application->Platform().UserDataFolder(); }

bool FullScreenOrPresenting() {
  switch (Application->Platform().NotificationState()) {
    case UserNotificationState::Busy:
    case UserNotificationState::FullScreenDirect3D:
    case UserNotificationState::Presentation:
      return true;
    default:
      return false;
  }
}

std::optional<HighContrastTheme> HighContrastColors() { return Application->Platform().HighContrast(); }

bool TaskbarIsLight() { return TaskbarIsLight(Application->Platform().ReadTaskbarLook()); }

bool TaskbarIsLight(const TaskbarLook& look) {
  // Windows 10 from 1903 and 11 keep the user's choice. Before them each look has its own
  // taskbar: Classic draws it in the button face colour (light grey unless the user chose
  // otherwise); Vista's Basic is black and 7's light blue-grey; Aero's glass on Vista and 7 is
  // dark; 8 and 8.1 draw it in the colorization colour; 10 before 1903 is dark. Only 7 and
  // Vista turn composition off, so a system that reports a later release without it is taken
  // as 7 Basic.
  if (look.lightTheme) return *look.lightTheme;
  if (!look.visualStyle) return IsLightColour(look.buttonFace);
  if (!look.composition) return look.release != WindowsRelease::Vista;
  if (look.release == WindowsRelease::Eight) return look.colorization && IsLightColour(*look.colorization);
  return false;
}

bool StartsWithWindows(const std::string& name, const std::string& command) {
  std::optional<std::string> stored = Application->Platform().StartupEntry(name);
  return stored && SameTextAscii(WithoutQuotes(*stored), WithoutQuotes(command));
}

void SetStartWithWindows(const std::string& name, const std::string& command, bool on) {
  Backend& platform = Application->Platform();
  const bool done = on ? platform.SetStartupEntry(name, command) : platform.RemoveStartupEntry(name);
  if (!done) throw ERegistryException(Text(TextId::CannotWrite, {std::string(kStartupKeyText) + "\\" + name}));
}
