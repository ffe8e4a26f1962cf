// Shows the About window on the real Win32 API until it is closed, for screenshots and for the
// end-to-end tests that drive it. It prints where the window's client area lies once it shows,
// and what the shell is asked to open (recorded, not carried out).
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "controls/about_form.h"
#include "controls/show_about_form.h"
#include "framework/application.h"
#include "win32/utf.h"
#include "win32/win32_backend.h"

int wmain() {
  TApplication app(std::make_unique<Win32Backend>(GetModuleHandleW(nullptr)));
  Win32Backend::shellExecuteHookForTests = [](HWND, const std::wstring& verb, const std::wstring& file,
                                              const std::wstring& folder, int show) {
    std::printf("shell %s \"%s\" in \"%s\" show %d\n", Narrow(verb).c_str(), Narrow(file).c_str(),
                Narrow(folder).c_str(), show);
    std::fflush(stdout);
  };
  static bool told = false;
  TimerHandle timer = app.Platform().CreateTimer(100, [] {
    HWND window = AboutForm ? reinterpret_cast<HWND>(AboutForm->Handle()) : nullptr;
    if (told || !window || !IsWindowVisible(window)) return;
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    wchar_t caption[64] = L"";
    GetWindowTextW(window, caption, 64);
    std::printf("client at %ld,%ld caption \"%s\"\n", static_cast<long>(origin.x), static_cast<long>(origin.y),
                Narrow(caption).c_str());
    std::fflush(stdout);
    told = true;
  });
  ShowAboutDialog();
  app.Platform().DestroyTimer(timer);
  Win32Backend::shellExecuteHookForTests = nullptr;
  std::printf("closed\n");
  return 0;
}
