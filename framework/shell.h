#pragma once
// Opening things through the system shell.
#include <string>

// The folder of a file path, with its trailing separator ("" when the path has none).
std::string FolderOf(const std::string& path);

// Hands the target to the shell with the action "open", working in the folder of the program's
// own executable. Nothing is reported when the shell cannot open it.
void ShellOpen(const std::string& target);
