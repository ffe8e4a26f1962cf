#include "app/settings_file.h"

#include "framework/desktop.h"
#include "framework/ini_file.h"
#include "framework/platform.h"
#include "system/files.h"

namespace {
// The folder's own separator: backslashes on Windows, slashes in the tests' paths.
char SeparatorOf(const std::string& folder) {
  return folder.find('\\') == std::string::npos && folder.find('/') != std::string::npos ? '/' : '\\';
}
}  // namespace

// winget unpacks a portable package into a folder of its own under WinGet\Packages (in
// %LOCALAPPDATA%\Microsoft for the user, in Program Files for the machine), replaces that folder
// at every upgrade and removes it at uninstall: a settings file beside the exe there would go
// with it.
bool InWingetPackageFolder(const std::string& exePath) {
  std::string path = exePath;
  for (char& c : path) {
    if (c == '/') c = '\\';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return path.find("\\winget\\packages\\") != std::string::npos;
}

std::string ChooseSettingsFile() {
  // Started through a link (winget's in WinGet\Links, on PATH), the program's own folder is
  // where the link leads: a start from Explorer then reads the same file, and nothing is left
  // in the links' folder.
  const std::string exe = FinalPathOf(ExecutablePath());
  const std::string beside = SettingsPathFor(exe);
  if (!InWingetPackageFolder(exe) && CanWriteIniFile(beside)) return beside;
  const std::string data = UserDataFolder();
  if (data.empty()) return beside;
  const char separator = SeparatorOf(data);
  const std::string folder = data + separator + "Velmora";
  const std::string own = folder + separator + "Velmora.ini";
  if (IsFileUtf8(own)) return own;  // the user's own file, also when it cannot be written now
  if (!MakeFolderUtf8(folder) || !CanWriteIniFile(own)) return beside;
  if (IsFileUtf8(beside) && !CopyIniFile(beside, own)) return beside;
  return own;
}
