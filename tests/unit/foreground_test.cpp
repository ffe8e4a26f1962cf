// Where the foreground goes when the program's windows hide: on Windows back to the program the
// user was in; under Wine to the desktop, so that the next tray menu has the keyboard.
#include <functional>
#include <ostream>
#include <string>

#include "controls/about_form.h"
#include "tests/unit/main_form_fixture.h"

namespace {

struct ForegroundCase {
  const char* name;
  bool underWine;
  // Brings one of the program's windows to the front and hides it again, as the user does.
  std::function<void(HeadlessBackend&, TMainForm&)> showAndHide;
};

std::ostream& operator<<(std::ostream& out, const ForegroundCase& c) {
  return out << c.name << (c.underWine ? " under Wine" : " on Windows");
}

void MeterFromItsHotKeyHiddenWithARightClick(HeadlessBackend& platform, TMainForm& form) {
  ASSERT_TRUE(platform.PressHotKey(MOD_CONTROL_FLAG | MOD_ALT_FLAG, 'W'));
  Application->ProcessMessages();
  ASSERT_TRUE(form.Visible());
  ASSERT_TRUE(platform.IsForegroundWindow(form.Handle()));
  platform.Send(form.Handle(), WM_RBUTTONDOWN_MSG, 0, MousePoint(2, 2));
  ASSERT_FALSE(form.Visible());
}

void DialogFromTheTrayMenu(HeadlessBackend& platform, const char* command, const char* closeButton) {
  platform.OnNextModal([&platform, closeButton](WindowHandle dialog) {
    ASSERT_TRUE(platform.IsForegroundWindow(dialog));
    platform.Click(platform.FindControl(dialog, closeButton));
  });
  platform.ChooseNextMenu({command});
  platform.TrayMouseEvent(TrayMouse::RightDown, 1000, 750);
  ASSERT_EQ(platform.ModalDialog(), 0u);
}

class ForegroundTest : public MainFormTest, public ::testing::WithParamInterface<ForegroundCase> {};

TEST_P(ForegroundTest, HidingTheActiveWindowHandsTheForegroundOnAsTheSystemDoes) {
  const ForegroundCase& c = GetParam();
  WriteSettings("[TrayIcon]\r\nTrayInfo=3\r\n[HotKey]\r\nHK_Window=Ctrl+Alt+W\r\n");
  platform->SetRunningUnderWine(c.underWine);
  Start();
  platform->SetForegroundWindow(HeadlessBackend::kOtherProgramWindow);  // the user works there
  c.showAndHide(*platform, *form);
  EXPECT_EQ(platform->ForegroundWindow(), c.underWine ? HeadlessBackend::kDesktopWindow
                                                      : HeadlessBackend::kOtherProgramWindow);
}

void AboutWindow(HeadlessBackend& platform, TMainForm&) { DialogFromTheTrayMenu(platform, "バージョン情報", "OK"); }
void SettingsDialog(HeadlessBackend& platform, TMainForm&) { DialogFromTheTrayMenu(platform, "設定", "キャンセル"); }

INSTANTIATE_TEST_SUITE_P(
    MetersAndDialogs, ForegroundTest,
    ::testing::Values(ForegroundCase{"meter", false, MeterFromItsHotKeyHiddenWithARightClick},
                      ForegroundCase{"meter", true, MeterFromItsHotKeyHiddenWithARightClick},
                      ForegroundCase{"About window", false, AboutWindow},
                      ForegroundCase{"About window", true, AboutWindow},
                      ForegroundCase{"settings dialog", false, SettingsDialog},
                      ForegroundCase{"settings dialog", true, SettingsDialog}),
    [](const ::testing::TestParamInfo<ForegroundCase>& info) {
      std::string name = std::string(info.param.name) + (info.param.underWine ? "UnderWine" : "OnWindows");
      std::erase(name, ' ');
      return name;
    });

}  // namespace
