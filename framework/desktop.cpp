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

bool TaskbarIsLight() { return Application->Platform().TaskbarIsLight(); }

bool StartsWithWindows(const std::string& name, const std::string& command) {
  std::optional<std::string> stored = Application->Platform().StartupEntry(name);
  return stored && SameTextAscii(WithoutQuotes(*stored), WithoutQuotes(command));
}

void SetStartWithWindows(const std::string& name, const std::string& command, bool on) {
  Backend& platform = Application->Platform();
  const bool done = on ? platform.SetStartupEntry(name, command) : platform.RemoveStartupEntry(name);
  if (!done) throw ERegistryException(Text(TextId::CannotWrite, {std::string(kStartupKeyText) + "\\" + name}));
}
