// Two details of the real controls: a submenu's own item carries its check mark in the tray
// menu, and spin arrows held down keep one pace (one acceleration entry). Run inside a Wine
// virtual desktop (the test script does), as the other window tests.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "app/main_form.h"
#include "controls/edit_up_down.h"
#include "framework/dialog_form.h"
#include "tests/unit/win32_main_form_fixture.h"
#include "win32/up_down_win32.h"

namespace {

class MenuAndSpinWin32Test : public Win32MainFormTest {};

// The check state of every top-level item of the menu being shown, read by a timer tick that
// the menu's own modal loop serves; the tick then closes the menu.
std::vector<bool> TopLevelChecksWhileShown(TApplication& app, TPopupMenu& menu) {
  std::vector<bool> checks;
  TimerHandle reader = app.Platform().CreateTimer(20, [&] {
    HWND shown = FindWindowW(L"#32768", nullptr);
    if (!shown) return;
    HMENU hmenu = reinterpret_cast<HMENU>(SendMessageW(shown, MN_GETHMENU, 0, 0));
    if (hmenu && checks.empty()) {
      for (int i = 0; i < GetMenuItemCount(hmenu); ++i)
        checks.push_back((GetMenuState(hmenu, i, MF_BYPOSITION) & MF_CHECKED) != 0);
    }
    EndMenu();
  });
  menu.Popup(10, 10);
  app.Platform().DestroyTimer(reader);
  return checks;
}

TEST_F(MenuAndSpinWin32Test, OptimiseSubmenuCarriesTheCheckMarkOfFigureSeven) {
  CreateMainForm("[TrayIcon]\r\nTrayInfo=7\r\n");
  app.ProcessMessages();
  const std::vector<bool> checks = TopLevelChecksWhileShown(app, *form->TrayMenu);
  ASSERT_GT(checks.size(), 7u);
  for (size_t i = 0; i < checks.size(); ++i) EXPECT_EQ(checks[i], i == 7) << "item " << i;
}

TEST_F(MenuAndSpinWin32Test, SpinArrowsKeepOneAccelerationEntry) {
  TDialogForm dialog(nullptr, "spin", 200, 100);
  auto* edit = new TEditUpDown(&dialog, dialog.Handle(), {10, 10, 60, 21});
  HWND arrows = reinterpret_cast<HWND>(edit->UpDown()->Handle());
  UDACCEL entries[4] = {};
  // As made: at most the first entry (Windows starts with three; Wine's control reports none).
  EXPECT_LE(SendMessageW(arrows, UDM_GETACCEL, 4, reinterpret_cast<LPARAM>(entries)), 1);
  // A table of three, as Windows gives, is cut to its first entry.
  UDACCEL three[3] = {{0, 1}, {2, 5}, {5, 20}};
  SendMessageW(arrows, UDM_SETACCEL, 3, reinterpret_cast<LPARAM>(three));
  KeepFirstAcceleration(arrows);
  ASSERT_EQ(SendMessageW(arrows, UDM_GETACCEL, 4, reinterpret_cast<LPARAM>(entries)), 1);
  EXPECT_EQ(entries[0].nSec, 0u);
  EXPECT_EQ(entries[0].nInc, 1u);
}

}  // namespace
