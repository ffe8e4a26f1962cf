/*
 * Splits off a path's folder and opens targets through the backend.
 */
#include "framework/shell.h"

#include "framework/application.h"

std::string FolderOf(const std::string& path) {
  // "C:\a\b.exe" gives "C:\a\" and "C:b.exe" gives "C:".
  size_t separator = path.find_last_of("\\/:");
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

void ShellOpen(const std::string& target) {
  Backend& platform = Application->Platform();
  platform.OpenWithShell(target, FolderOf(platform.ExecutablePath()));
}
