// The About window on the real Win32 API: opened and closed with its close box 200 times,
// giving back every window and GDI object it made.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "controls/about_form.h"
#include "controls/show_about_form.h"
#include "win32/utf.h"
#include "win32/win32_backend.h"

namespace {

// Closes the About window with its close box once it is up.
void CloseWhenShown() {
  if (AboutForm) PostMessageW(reinterpret_cast<HWND>(AboutForm->Handle()), WM_CLOSE, 0, 0);
}

TEST(AboutFormWin32Test, OpeningAndClosing200TimesGivesBackEveryObject) {
  TApplication app(std::make_unique<Win32Backend>(GetModuleHandleW(nullptr)));
  TimerHandle timer = app.Platform().CreateTimer(10, CloseWhenShown);
  HandleCounts& counts = Win32Backend::Counts();
  // The first showing makes the dialog font, which dialogs keep for the program's life.
  ShowAboutDialog();
  const long gdi = counts.gdi, user = counts.user;
  for (int i = 0; i < 200; ++i) ShowAboutDialog();
  app.Platform().DestroyTimer(timer);
  EXPECT_EQ(AboutForm, nullptr);
  EXPECT_EQ(counts.gdi, gdi);
  EXPECT_EQ(counts.user, user);
  std::printf("GDI %ld -> %ld, USER %ld -> %ld after 200 About windows\n", gdi, counts.gdi.load(),
              user, counts.user.load());
}

// Run by hand or by the end-to-end script (it waits for a user): shows the About window until it
// is closed and prints what the shell was asked to open.
TEST(AboutFormWin32Test, DISABLED_ShowsUntilClosed) {
  TApplication app(std::make_unique<Win32Backend>(GetModuleHandleW(nullptr)));
  Win32Backend::shellExecuteHookForTests = [](HWND, const std::wstring& verb,
                                              const std::wstring& file,
                                              const std::wstring& folder, int show) {
    std::printf("shell %s \"%s\" in \"%s\" show %d\n", Narrow(verb).c_str(), Narrow(file).c_str(),
                Narrow(folder).c_str(), show);
    std::fflush(stdout);
  };
  // Tells the script where the window's client area is on the screen, once it shows.
  static bool told = false;
  told = false;
  TimerHandle timer = app.Platform().CreateTimer(100, [] {
    HWND window = AboutForm ? reinterpret_cast<HWND>(AboutForm->Handle()) : nullptr;
    if (told || !window || !IsWindowVisible(window)) return;
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    wchar_t caption[64] = L"";
    GetWindowTextW(window, caption, 64);
    std::printf("client at %ld,%ld caption \"%s\"\n", static_cast<long>(origin.x),
                static_cast<long>(origin.y), Narrow(caption).c_str());
    std::fflush(stdout);
    told = true;
  });
  ShowAboutDialog();
  app.Platform().DestroyTimer(timer);
  Win32Backend::shellExecuteHookForTests = nullptr;
  std::printf("closed\n");
}

}  // namespace
