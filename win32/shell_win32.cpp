// Opening link targets through the shell.
#include "win32/win32_backend.h"  // windows.h, before shellapi.h

#include <shellapi.h>

#include "win32/utf.h"

Win32Backend::ShellExecuteHook Win32Backend::shellExecuteHookForTests;

void Win32Backend::OpenWithShell(const std::string& target, const std::string& workingFolder) {
  const std::wstring verb = L"open", file = Widen(target), folder = Widen(workingFolder);
  // A hook that is set takes the call in place of the shell, so nothing is opened.
  if (shellExecuteHookForTests) {
    shellExecuteHookForTests(appWindow_, verb, file, folder, SW_SHOW);
    return;
  }
  // The null is the parameters: the target goes in whole as the file, not split into program and
  // arguments.
  ShellExecuteW(appWindow_, verb.c_str(), file.c_str(), nullptr, folder.c_str(), SW_SHOW);
}
