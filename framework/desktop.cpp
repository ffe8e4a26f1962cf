#include "framework/desktop.h"
#include "texts/texts.h"

#include <string_view>

#include "framework/application.h"
#include "framework/exceptions.h"
#include "framework/text.h"
#include "system/files.h"

namespace {
constexpr const char* kStartupKeyText =
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string_view FileNameOf(std::string_view path) {
  const size_t separator = path.find_last_of("\\/:");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

// The drive or share a full path lies on ("C:", "\\server\share", "/"); "" for any other
// path (relative, or with variables the log-on expands).
std::string RootOf(std::string_view path) {
  if (path.find('%') != std::string_view::npos) return {};
  if (path.size() >= 3 && path[1] == ':' && IsSeparator(path[2]) &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
    return std::string(path.substr(0, 2));
  if (path.size() > 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    const size_t server = path.find_first_of("\\/", 2);
    if (server == std::string_view::npos || server == 2) return {};
    const size_t share = path.find_first_of("\\/", server + 1);
    if (share == std::string_view::npos || share == server + 1) return {};
    return std::string(path.substr(0, share));
  }
  if (!path.empty() && path[0] == '/') return "/";
  return {};
}

// Both name the same file: the same text, or the same file once links are followed.
bool SameProgram(const std::string& a, const std::string& b) {
  return SameTextAscii(a, b) || SameTextAscii(FinalPathOf(a), FinalPathOf(b));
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

std::string WithoutLongPathPrefix(std::string_view path) {
  constexpr std::string_view kLong = "\\\\?\\", kUnc = "UNC\\";
  if (path.substr(0, kLong.size()) != kLong) return std::string(path);
  path.remove_prefix(kLong.size());
  if (path.size() > kUnc.size() && SameTextAscii(path.substr(0, kUnc.size()), kUnc))
    return "\\\\" + std::string(path.substr(kUnc.size()));
  return std::string(path);
}

std::string FinalPathOf(const std::string& path) {
  const std::optional<std::string> final = Application->Platform().FinalPathName(path);
  if (!final || final->empty()) return path;
  return WithoutLongPathPrefix(*final);
}

TStartupCommand SplitStartupCommand(std::string_view command) {
  while (!command.empty() && command.front() == ' ') command.remove_prefix(1);
  while (!command.empty() && command.back() == ' ') command.remove_suffix(1);
  if (!command.empty() && command.front() == '"') {
    const size_t close = command.find('"', 1);
    if (close == std::string_view::npos) return {std::string(command.substr(1)), {}};
    return {std::string(command.substr(1, close - 1)), std::string(command.substr(close + 1))};
  }
  // Unquoted: the log-on tries the text up to each space in turn; a program's name ends in
  // ".exe", so that is where its path ends.
  for (size_t at = 0; (at = command.find('.', at)) != std::string_view::npos; ++at) {
    const size_t end = at + 4;
    if (end <= command.size() && SameTextAscii(command.substr(at, 4), ".exe") &&
        (end == command.size() || command[end] == ' '))
      return {std::string(command.substr(0, end)), std::string(command.substr(end))};
  }
  const size_t space = command.find(' ');
  if (space == std::string_view::npos) return {std::string(command), {}};
  return {std::string(command.substr(0, space)), std::string(command.substr(space))};
}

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

bool StartsWithWindows(const std::string& name, const std::string& program) {
  const std::optional<std::string> stored = Application->Platform().StartupEntry(name);
  if (!stored) return false;
  const TStartupCommand command = SplitStartupCommand(*stored);
  // Arguments make the log-on run something else (an amount optimises and ends).
  if (command.arguments.find_first_not_of(' ') != std::string::npos) return false;
  return !command.program.empty() && SameProgram(command.program, program);
}

void SetStartWithWindows(const std::string& name, const std::string& program, bool on) {
  Backend& platform = Application->Platform();
  const bool done = on ? platform.SetStartupEntry(name, "\"" + program + "\"")
                       : platform.RemoveStartupEntry(name);
  if (!done) throw ERegistryException(Text(TextId::CannotWrite, {std::string(kStartupKeyText) + "\\" + name}));
}

void FollowMovedStartupEntry(const std::string& name, const std::string& program) {
  Backend& platform = Application->Platform();
  const std::optional<std::string> stored = platform.StartupEntry(name);
  if (!stored) return;
  const TStartupCommand command = SplitStartupCommand(*stored);
  const std::string_view file = FileNameOf(command.program);
  if (!SameTextAscii(file, "Velmora.exe") && !SameTextAscii(file, FileNameOf(program))) return;
  // Only a full path whose drive is there says the program is gone: a drive not plugged in now,
  // or a path the log-on completes, may well hold it.
  const std::string root = RootOf(command.program);
  if (root.empty() || SystemSettingsFiles().NamesIn(root).empty() || IsFileUtf8(command.program)) return;
  platform.SetStartupEntry(name, "\"" + program + "\"" + command.arguments);
}
