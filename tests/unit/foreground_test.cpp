// Where the foreground goes when the program's windows hide: on Windows back to the program the
// user was in; under Wine to the desktop, so that the next tray menu has the keyboard.
#include <functional>
#include <ostream>
#include <string>

#include "controls/about_form.h"
#include "framework/control_messages.h"
#include "framework/hotkey.h"
#include "framework/platform.h"
#include "tests/unit/main_form_fixture.h"

namespace {

struct ForegroundCase {
  const char* name;
  bool underWine;
  // Shows one of the program's windows and hides it again, as the user does.
  std::function<void(HeadlessBackend&, TMainForm&)> showAndHide;
  // The window took the foreground: hiding it hands it on (under Wine to the desktop).
  bool tookForeground = true;
};

std::ostream& operator<<(std::ostream& out, const ForegroundCase& c) {
  return out << c.name << (c.underWine ? " under Wine" : " on Windows");
}

void MeterFromItsHotKeyHiddenWithARightClick(HeadlessBackend& platform, TMainForm& form) {
  ASSERT_TRUE(platform.PressHotKey(MOD_CONTROL_FLAG | MOD_ALT_FLAG, 'W'));
  Application->ProcessMessages();
  ASSERT_TRUE(form.Visible());
  ASSERT_TRUE(platform.IsForegroundWindow(HeadlessBackend::kOtherProgramWindow)) << "the meter took the keyboard";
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
  EXPECT_EQ(platform->ForegroundWindow(), c.underWine && c.tookForeground ? HeadlessBackend::kDesktopWindow
                                                                        : HeadlessBackend::kOtherProgramWindow);
}

void AboutWindow(HeadlessBackend& platform, TMainForm&) { DialogFromTheTrayMenu(platform, "バージョン情報", "OK"); }
void SettingsDialog(HeadlessBackend& platform, TMainForm&) { DialogFromTheTrayMenu(platform, "設定", "キャンセル"); }

INSTANTIATE_TEST_SUITE_P(
    MetersAndDialogs, ForegroundTest,
    ::testing::Values(ForegroundCase{"meter", false, MeterFromItsHotKeyHiddenWithARightClick, false},
                      ForegroundCase{"meter", true, MeterFromItsHotKeyHiddenWithARightClick, false},
                      ForegroundCase{"About window", false, AboutWindow},
                      ForegroundCase{"About window", true, AboutWindow},
                      ForegroundCase{"settings dialog", false, SettingsDialog},
                      ForegroundCase{"settings dialog", true, SettingsDialog}),
    [](const ::testing::TestParamInfo<ForegroundCase>& info) {
      std::string name = std::string(info.param.name) + (info.param.underWine ? "UnderWine" : "OnWindows");
      std::erase(name, ' ');
      return name;
    });

// --- the keyboard stays with the user ----------------------------------------------------------

constexpr uint32_t kHotKeyCtrlAlt = MOD_CONTROL_FLAG | MOD_ALT_FLAG;
constexpr WindowHandle kUsersWindow = HeadlessBackend::kOtherProgramWindow;

class KeyboardTest : public MainFormTest {
 public:
  void StartWithKeys() {
    WriteSettings("[HotKey]\r\nHK_Defrag=Ctrl+Alt+D\r\nHK_Window=Ctrl+Alt+W\r\nHK_Switch=Ctrl+Alt+S\r\n"
                  "[Defrag]\r\nValue=4\r\nAutoTime=1\r\n");
    Start();
  }
  void Press(char key) {
    ASSERT_TRUE(platform->PressHotKey(kHotKeyCtrlAlt, static_cast<uint32_t>(key))) << key;
    app->ProcessMessages();
  }
};

struct InBackgroundCase {
  const char* name;
  std::function<void(KeyboardTest&, TMainForm&)> act;
};

std::ostream& operator<<(std::ostream& out, const InBackgroundCase& c) { return out << c.name; }

class InBackgroundTest : public KeyboardTest, public ::testing::WithParamInterface<InBackgroundCase> {};

// What a hotkey, a later start or a timer does needs no keyboard: the window the user types in
// keeps the foreground and every key.
TEST_P(InBackgroundTest, TheUsersWindowKeepsTheForegroundAndEveryKeyTyped) {
  StartWithKeys();
  platform->SetForegroundWindow(kUsersWindow);
  platform->TypeText("ab");
  GetParam().act(*this, *form);
  platform->TypeText("cd");
  platform->PressKey(VK_RETURN_KEY);
  EXPECT_EQ(platform->ForegroundWindow(), kUsersWindow);
  EXPECT_EQ(platform->typedElsewhere, "abcd");
  EXPECT_EQ(platform->keysElsewhere, std::vector<uint8_t>{VK_RETURN_KEY});
  EXPECT_EQ(platform->keysLost, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, InBackgroundTest,
    ::testing::Values(
        InBackgroundCase{"OptimiseHotKey", [](KeyboardTest& t, TMainForm&) { t.Press('D'); }},
        InBackgroundCase{"MeterHotKey", [](KeyboardTest& t, TMainForm& f) {
                           t.Press('W');
                           EXPECT_TRUE(f.Visible());
                         }},
        InBackgroundCase{"NextFigureHotKey", [](KeyboardTest& t, TMainForm&) { t.Press('S'); }},
        InBackgroundCase{"LaterStartShowingTheMeter", [](KeyboardTest&, TMainForm& f) {
                           f.LaterStart("");
                           EXPECT_TRUE(f.Visible());
                         }},
        InBackgroundCase{"LaterStartOptimising", [](KeyboardTest&, TMainForm& f) { f.LaterStart("4"); }},
        InBackgroundCase{"TimedRun", [](KeyboardTest&, TMainForm& f) {
                           // the minute of AutoTime=1 passes
                           static_cast<HeadlessBackend&>(Application->Platform()).Advance(60000);
                           EXPECT_NE(f.LockTimer(), nullptr) << "no automatic run";
                         }}),
    [](const ::testing::TestParamInfo<InBackgroundCase>& info) { return std::string(info.param.name); });

// A hotkey pressed while the About window is up leaves that window the keyboard: Esc closes it.
TEST_F(KeyboardTest, HotKeyUnderTheAboutWindowLeavesItTheKeys) {
  StartWithKeys();
  platform->OnNextModal([this](WindowHandle about) {
    Press('W');
    EXPECT_TRUE(platform->IsForegroundWindow(about));
    platform->PressKey(VK_ESCAPE_KEY);
  });
  form->AboutDialog();
  EXPECT_EQ(platform->modalsLeftOpen, 0) << "Esc did not reach the About window";
  EXPECT_EQ(platform->keysLost, 0);
}

// The tray menu opened over the About window belongs to it: once the menu has closed, the About
// window has the keyboard again.
TEST_F(KeyboardTest, TrayMenuOverTheAboutWindowLeavesItTheKeys) {
  StartWithKeys();
  platform->OnNextModal([this](WindowHandle about) {
    platform->TrayMouseEvent(TrayMouse::RightDown, 1000, 750);  // dismissed
    ASSERT_EQ(platform->shownMenus.size(), 1u);
    EXPECT_EQ(platform->shownMenus[0].owner, about);
    EXPECT_TRUE(platform->IsForegroundWindow(about));
    platform->PressKey(VK_RETURN_KEY);
  });
  form->AboutDialog();
  EXPECT_EQ(platform->modalsLeftOpen, 0) << "Enter did not reach the About window";
}

// A message box disables its owner (the meter, or the dialog it is shown over): the tray menu
// opened while it is up belongs to the box, which has the keyboard again once the menu closes.
struct BoxOwnerCase {
  const char* name;
  bool overTheAboutWindow;  // else over the hidden meter
};

class MenuUnderABox : public KeyboardTest, public ::testing::WithParamInterface<BoxOwnerCase> {};

TEST_P(MenuUnderABox, BelongsToTheBoxInFront) {
  StartWithKeys();
  bool shown = false;
  auto boxUp = [this, &shown](WindowHandle owner) {
    platform->OnNextMessageBox([this, owner, &shown](const HeadlessBackend::MessageBoxRecord&) {
      const WindowHandle box = platform->MessageBoxWindow();
      EXPECT_FALSE(platform->WindowEnabled(owner));
      platform->TrayMouseEvent(TrayMouse::RightDown, 1000, 750);  // dismissed
      EXPECT_EQ(platform->shownMenus.size(), 1u);
      if (!platform->shownMenus.empty()) EXPECT_EQ(platform->shownMenus[0].owner, box);
      EXPECT_TRUE(platform->IsForegroundWindow(box));
      platform->PressKey(VK_RETURN_KEY);
      EXPECT_EQ(platform->keysToBoxes, 1) << "the key did not reach the box";
      shown = true;
      return 1;
    });
    ShowMessageBox(owner, "box", "Velmora", MB_OK_FLAG);
  };
  if (GetParam().overTheAboutWindow) {
    platform->OnNextModal([&](WindowHandle about) {
      boxUp(about);
      EXPECT_TRUE(platform->WindowEnabled(about));
      platform->PressKey(VK_ESCAPE_KEY);
    });
    form->AboutDialog();
    EXPECT_EQ(platform->modalsLeftOpen, 0) << "the About window lost its keys after the box";
  } else {
    boxUp(form->Handle());
    EXPECT_TRUE(platform->WindowEnabled(form->Handle()));
  }
  EXPECT_TRUE(shown);
  EXPECT_EQ(platform->keysLost, 0);
}

INSTANTIATE_TEST_SUITE_P(Owners, MenuUnderABox,
                         ::testing::Values(BoxOwnerCase{"OverTheMeter", false},
                                           BoxOwnerCase{"OverTheAboutWindow", true}),
                         [](const ::testing::TestParamInfo<BoxOwnerCase>& info) { return std::string(info.param.name); });

}  // namespace
