// Program entry: the application titled "Velmora", its main form, the message loop.
#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "framework/application.h"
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
  TApplication app(std::make_unique<Win32Backend>(instance));
  app.SetArguments(std::move(args));
  app.SetTitle("Velmora");
  try {
    CreateForm<TMainForm>();
  } catch (const std::exception& error) {
    // The form could not be built at all (the system refused what the probe needs): say so
    // and end, rather than run without a main form.
    app.ShowException(error);
    return 1;
  }
  app.Run();
  return 0;
}
