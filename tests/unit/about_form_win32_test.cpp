// The About window on the real Win32 API: opened and closed with its close box 200 times,
// giving back every window and GDI object it made.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "controls/about_form.h"
#include "controls/show_about_form.h"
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

}  // namespace
