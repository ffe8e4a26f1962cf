// Program entry on Windows: the command line as UTF-8, the Win32 backend, the program.
#include <windows.h>
#include <shellapi.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "framework/conversions.h"
#include "win32/key_names.h"
#include "win32/utf.h"
#include "win32/win32_backend.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  std::vector<std::string> args;
  int argc = 0;
  if (LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc)) {
    for (int i = 0; i < argc; ++i) args.push_back(Narrow(argv[i]));
    LocalFree(argv);
  }
  KeyNameHook = LayoutKeyName;  // shortcut texts name the keys as the keyboard layout does
  std::unique_ptr<Win32Backend> backend;
  try {
    backend = std::make_unique<Win32Backend>(instance);
  } catch (const std::exception& error) {
    // No application window, so no timer and no served thread: say why and end.
    MessageBoxW(nullptr, Widen(error.what()).c_str(), L"Velmora", MB_OK | MB_ICONERROR);
    return 1;
  }
  return RunVelmora(std::move(backend), std::move(args));
}
