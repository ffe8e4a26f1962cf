// System-wide hotkeys: the component's conversion and dispatch rules, and what the main form's
// three hotkeys do.
#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/exceptions.h"
#include "framework/control_messages.h"
#include "framework/dialog_form.h"
#include "framework/form.h"
#include "framework/std_controls.h"
#include "framework/hotkey.h"
#include "framework/platform.h"
#include "app/tray_thread.h"
#include "framework/conversions.h"
#include "tests/unit/tray_picture.h"
#include "tests/unit/main_form_fixture.h"

namespace {

constexpr uint32_t kCtrlAlt = MOD_CONTROL_FLAG | MOD_ALT_FLAG;

// --- the component ---------------------------------------------------------------------------

struct ConversionCase {
  TShortCut shortCut;
  uint32_t modifiers;
  uint16_t key;
};

class HotKeyConversion : public testing::TestWithParam<ConversionCase> {};

TEST_P(HotKeyConversion, GivesTheSystemsModifiersAndKey) {
  const ConversionCase& c = GetParam();
  uint32_t modifiers = 99;
  uint16_t key = 99;
  THookHotKey::ShortCutToHotKey(c.shortCut, modifiers, key);
  EXPECT_EQ(modifiers, c.modifiers);
  EXPECT_EQ(key, c.key);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HotKeyConversion,
    testing::Values(ConversionCase{scShift | scCtrl | scAlt | 0x74, 0x0007, 0x74},  // F5
                    ConversionCase{scCtrl | 'A', 0x0002, 'A'},
                    ConversionCase{scAlt | 'A', 0x0001, 'A'},
                    ConversionCase{scShift | 'A', 0x0004, 'A'},
                    ConversionCase{scCtrl | scAlt | 'W', 0x0003, 'W'},
                    ConversionCase{0, 0, 0},
                    ConversionCase{'Q', 0, 'Q'},
                    ConversionCase{0x1FFF, 0, 0x1FFF}));  // every key bit is kept

class HotKeyComponentTest : public HeadlessAppTest {
 protected:
  HotKeyComponentTest() {
    owner = new TForm(app.get());
    hotKey = new THookHotKey(owner);
    hotKey->OnHotKey = [this](TObject* sender, int32_t index) {
      pressed.push_back(index);
      EXPECT_EQ(sender, hotKey);
    };
  }
  bool Press(uint32_t modifiers, uint32_t key) {
    const bool any = platform->PressHotKey(modifiers, key);
    app->ProcessMessages();
    return any;
  }
  TForm* owner;
  THookHotKey* hotKey;
  std::vector<int32_t> pressed;
};

TEST_F(HotKeyComponentTest, IndexGoesToTheSystemAndComesBackUnchanged) {
  for (int32_t index : {1, 2, 3, 0, -7, 42, 0x7FFFFFFF}) {
    const auto key = static_cast<TShortCut>('A' + (index & 7));
    ASSERT_TRUE(hotKey->SetHotKey(index, static_cast<TShortCut>(scCtrl | scAlt | key)));
    pressed.clear();
    EXPECT_TRUE(Press(kCtrlAlt, key));
    EXPECT_EQ(pressed, std::vector<int32_t>{index});
    EXPECT_TRUE(hotKey->RemoveHotKey(index));
  }
}

TEST_F(HotKeyComponentTest, RegistrationsAreAsTheSystemKeepsThem) {
  EXPECT_TRUE(hotKey->SetHotKey(1, scCtrl | 'A'));
  // A second key for the same index: both are handed over, neither replaced nor refused.
  EXPECT_TRUE(hotKey->SetHotKey(1, scCtrl | 'B'));
  // No key at all is passed on as key 0 without modifiers.
  EXPECT_TRUE(hotKey->SetHotKey(2, 0));
  const WindowHandle window = hotKey->WindowHandleForTests();
  ASSERT_EQ(platform->HotKeys().size(), 3u);
  EXPECT_EQ(platform->HotKeys()[0].window, window);
  EXPECT_EQ(platform->HotKeys()[1].key, 'B');
  EXPECT_EQ(platform->HotKeys()[2].key, 0u);
  EXPECT_EQ(platform->HotKeys()[2].modifiers, 0u);
  EXPECT_NE(window, owner->Handle()) << "the presses come to a window of the component's own";

  EXPECT_TRUE(Press(MOD_CONTROL_FLAG, 'A'));
  EXPECT_TRUE(Press(MOD_CONTROL_FLAG, 'B'));
  EXPECT_EQ(pressed, (std::vector<int32_t>{1, 1}));

  EXPECT_TRUE(hotKey->RemoveHotKey(2));
  EXPECT_FALSE(hotKey->RemoveHotKey(2)) << "nothing left under the index";
  EXPECT_FALSE(hotKey->RemoveHotKey(9));

  delete hotKey;  // the registrations end with its window
  EXPECT_TRUE(platform->HotKeys().empty());
}

TEST_F(HotKeyComponentTest, CombinationHeldByAnotherProgramIsRefused) {
  platform->HoldHotKeyElsewhere(kCtrlAlt, 'W');
  EXPECT_FALSE(hotKey->SetHotKey(2, scCtrl | scAlt | 'W'));
  EXPECT_TRUE(platform->HotKeys().empty());
  EXPECT_FALSE(Press(kCtrlAlt, 'W'));
  EXPECT_TRUE(pressed.empty());
  EXPECT_TRUE(platform->messageBoxes.empty());
}

// Activate brings forward only a window the user sees: a hidden owner would take the keyboard
// and show nothing for it.
TEST_F(HotKeyComponentTest, PressBringsAShownOwnerForwardOnlyWithAHandlerAndActivate) {
  ASSERT_TRUE(hotKey->SetHotKey(5, scShift | 'Z'));
  struct Case {
    const char* name;
    bool handler, activate, shown;
    bool called, foreground;
  } cases[] = {
      {"handler, Activate, shown", true, true, true, true, true},
      {"handler, Activate, hidden", true, true, false, true, false},
      {"handler, no Activate, shown", true, false, true, true, false},
      {"no handler, shown", false, true, true, false, false},
  };
  auto handler = hotKey->OnHotKey;
  for (const Case& c : cases) {
    platform->SetForegroundWindow(HeadlessBackend::kOtherProgramWindow);
    owner->SetVisible(c.shown);
    pressed.clear();
    hotKey->OnHotKey = c.handler ? handler : nullptr;
    hotKey->Activate = c.activate;
    Press(MOD_SHIFT_FLAG, 'Z');
    EXPECT_EQ(!pressed.empty(), c.called) << c.name;
    EXPECT_EQ(platform->ForegroundWindow() == owner->Handle(), c.foreground) << c.name;
  }
}

// Under a modal dialog the owner is disabled: the dialog comes forward in its place and keeps
// its keys.
TEST_F(HotKeyComponentTest, PressUnderAModalDialogBringsTheDialogForward) {
  ASSERT_TRUE(hotKey->SetHotKey(5, scShift | 'Z'));
  owner->Show();
  TDialogForm dialog(app.get(), "dialog", 100, 50);
  auto* cancel = new TButton(&dialog, dialog.Handle(), {0, 0, 75, 25}, "Cancel");
  cancel->Cancel = true;
  cancel->ModalResult = mrCancel;
  platform->OnNextModal([&](WindowHandle shown) {
    platform->SetForegroundWindow(HeadlessBackend::kOtherProgramWindow);
    Press(MOD_SHIFT_FLAG, 'Z');
    EXPECT_TRUE(platform->IsForegroundWindow(shown));
    platform->PressKey(VK_ESCAPE_KEY);
  });
  EXPECT_EQ(dialog.ShowModal(), mrCancel);
  EXPECT_EQ(pressed, std::vector<int32_t>{5});
}

// A message box disables the window it is shown over: the box comes forward in its place.
TEST_F(HotKeyComponentTest, PressUnderAMessageBoxBringsTheBoxForward) {
  ASSERT_TRUE(hotKey->SetHotKey(5, scShift | 'Z'));
  owner->Show();
  platform->OnNextMessageBox([&](const HeadlessBackend::MessageBoxRecord&) {
    platform->SetForegroundWindow(HeadlessBackend::kOtherProgramWindow);
    Press(MOD_SHIFT_FLAG, 'Z');
    EXPECT_NE(platform->MessageBoxWindow(), 0u);
    EXPECT_TRUE(platform->IsForegroundWindow(platform->MessageBoxWindow()));
    return 1;
  });
  ShowMessageBox(owner->Handle(), "box", "caption", MB_OK_FLAG);
  EXPECT_EQ(pressed, std::vector<int32_t>{5});
}

TEST_F(HotKeyComponentTest, KeysAreRegisteredNotToRepeatWhileHeld) {
  ASSERT_TRUE(hotKey->SetHotKey(1, scCtrl | scAlt | 'D'));
  ASSERT_EQ(platform->HotKeys().size(), 1u);
  EXPECT_TRUE(platform->HotKeys()[0].noRepeat);
  EXPECT_EQ(platform->HotKeys()[0].modifiers, kCtrlAlt);
  EXPECT_EQ(platform->HoldHotKey(kCtrlAlt, 'D', 2000), 1);
  EXPECT_EQ(pressed, std::vector<int32_t>{1});
}

TEST_F(HotKeyComponentTest, ErrorInTheHandlerIsReportedOnceAndTheNextPressArrives) {
  ASSERT_TRUE(hotKey->SetHotKey(1, scCtrl | 'E'));
  int calls = 0;
  hotKey->OnHotKey = [&](TObject*, int32_t) {
    if (++calls == 1) throw Exception("handler failed");
  };
  Press(MOD_CONTROL_FLAG, 'E');
  Press(MOD_CONTROL_FLAG, 'E');
  EXPECT_EQ(calls, 2);
  ASSERT_EQ(platform->messageBoxes.size(), 1u);
  EXPECT_EQ(platform->messageBoxes[0].text, "handler failed.");
  EXPECT_EQ(platform->messageBoxes[0].caption, "Velmora");
}

// --- the main form's hotkeys -----------------------------------------------------------------

// Keeps the text of every picture the tray entry shows, in order.
class PictureLog : public HeadlessBackend {
 public:
  void ModifyTrayIcon(TrayHandle tray, IconHandle icon, const std::string& tip) override {
    HeadlessBackend::ModifyTrayIcon(tray, icon, tip);
    const IconRecord* record = Icon(icon);
    std::string text = !record ? "<none>"
                       : record->applicationIcon ? "<app icon>"
                       : tray_picture::TextOf(record->picture.pixels);
    size_t count;
    {
      std::lock_guard lock(mutex);
      shown.push_back(text);
      pixels.push_back(record ? record->picture.pixels : std::vector<int32_t>{});
      count = shown.size();
    }
    if (onPicture) onPicture(count);
  }
  std::vector<std::string> Shown() {
    std::lock_guard lock(mutex);
    return shown;
  }
  std::vector<std::vector<int32_t>> Pixels() {
    std::lock_guard lock(mutex);
    return pixels;
  }
  std::mutex mutex;
  std::vector<std::string> shown;
  // Called on the user-interface thread after each picture, with how many were shown.
  std::function<void(size_t)> onPicture;
  std::vector<std::vector<int32_t>> pixels;  // of each picture, in the same order
};

class MainFormHotKeyTest : public MainFormTest {
 protected:
  MainFormHotKeyTest() {
    app.reset();
    auto backend = std::make_unique<PictureLog>();
    pictures = backend.get();
    platform = pictures;
    app = std::make_unique<TApplication>(std::move(backend));
    app->SetTitle("Velmora");
    platform->SetExecutablePath((dir / "Velmora.exe").string());
  }
  void StartWithKeys(const std::string& extra = "") {
    WriteSettings("[HotKey]\r\nHK_Defrag=Ctrl+Alt+D\r\nHK_Window=Ctrl+Alt+W\r\nHK_Switch=Ctrl+Alt+S\r\n"
                  "[Defrag]\r\nValue=6\r\n" + extra);
    Start();
  }
  void Press(char key) {
    ASSERT_TRUE(platform->PressHotKey(kCtrlAlt, static_cast<uint32_t>(key))) << key;
    app->ProcessMessages();
  }
  PictureLog* pictures;
  size_t clickedAfter = 0;
};

TEST_F(MainFormHotKeyTest, StartUpRegistersTheThreeIndexesFromTheSettings) {
  StartWithKeys();
  const auto& keys = platform->HotKeys();
  ASSERT_EQ(keys.size(), 3u);
  const std::pair<int32_t, uint32_t> expected[] = {{1, 'D'}, {2, 'W'}, {3, 'S'}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(keys[i].id, expected[i].first);
    EXPECT_EQ(keys[i].key, expected[i].second);
    EXPECT_EQ(keys[i].modifiers, kCtrlAlt);
  }
}

TEST_F(MainFormHotKeyTest, KeyHeldElsewhereIsSilentlyWithoutEffect) {
  platform->HoldHotKeyElsewhere(kCtrlAlt, 'W');
  StartWithKeys();
  EXPECT_FALSE(platform->PressHotKey(kCtrlAlt, 'W'));
  EXPECT_TRUE(platform->messageBoxes.empty());
  Press('D');  // the others work
  EXPECT_EQ(blocks.Commits(), 6);
}

TEST_F(MainFormHotKeyTest, HotKeyOneOptimisesTheSetAmount) {
  StartWithKeys();
  Press('D');
  EXPECT_EQ(blocks.Commits(), 6);
  EXPECT_EQ(blocks.Held(), 0);
}

TEST_F(MainFormHotKeyTest, HotKeyTwoTogglesTheWindowAtOnceEachPress) {
  StartWithKeys();
  platform->SetCursorPos(200, 300);
  Press('W');
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(form->Left(), 200);
  EXPECT_EQ(form->Top(), 300);
  Press('W');
  EXPECT_FALSE(form->Visible());
  // A single click has just started the delay: the hotkey toggles now, and as it runs the
  // delayed action itself, which ends by stopping the delay, the click adds no second toggle.
  platform->TrayMouseEvent(TrayMouse::LeftDown);
  platform->TrayMouseEvent(TrayMouse::LeftUp);
  ASSERT_TRUE(form->Timer1->Enabled());
  Press('W');
  EXPECT_TRUE(form->Visible());
  EXPECT_FALSE(form->Timer1->Enabled());
  platform->Advance(platform->DoubleClickTime());
  EXPECT_TRUE(form->Visible());
}

TEST_F(MainFormHotKeyTest, HotKeyThreeAnnouncesTheNextFigureThenShowsIt) {
  struct Case {
    int32_t from;
    std::string banner;
    int32_t next;
  } cases[] = {{0, "USER", 1}, {1, "GDI", 2}, {2, "CPU", 3}, {3, "MEM", 4}, {4, "", 5}, {5, "SYS", 0}};
  for (const Case& c : cases) {
    StartWithKeys("[TrayIcon]\r\nTrayInfo=" + std::to_string(c.from) + "\r\n");
    const size_t before = pictures->Shown().size();
    Press('S');
    const std::vector<std::string> shown = pictures->Shown();
    const std::vector<std::vector<int32_t>> pixels = pictures->Pixels();
    const auto frames = static_cast<size_t>(TrayThread::FrameCount(c.banner));
    ASSERT_EQ(shown.size(), before + frames + 1) << c.from;
    // Black on silver, as a settings file without colours has it, one pixel further left a frame.
    for (size_t k = 0; k < frames; ++k) {
      const TrayText frame = TrayGeometry(16).Banner(c.banner, 16 - static_cast<int>(k));
      ASSERT_EQ(pixels[before + k], tray_picture::Reference(16, frame, clBlack, clSilver))
          << c.from << " frame " << k;
    }
    EXPECT_EQ(form->TrayInfo(), c.next);
    EXPECT_EQ(CheckedFigure(), c.next);
    const Figures f = form->CurrentFigures();
    const std::string figures[] = {IntToStr(f.system), IntToStr(f.user), IntToStr(f.gdi),
                                   IntToStr(f.cpu), IntToStr(f.freeMB), "<app icon>"};
    EXPECT_EQ(shown.back(), figures[c.next]) << "the new figure after the banner, from " << c.from;
    Quit();
  }
}

TEST_F(MainFormHotKeyTest, NothingElseRunsWhileTheHotKeyThreeBannerPlays) {
  StartWithKeys("[TrayIcon]\r\nTrayInfo=5\r\n");
  ASSERT_TRUE(platform->PressHotKey(kCtrlAlt, 'S'));
  size_t shownWhenTheClickRan = 0;
  platform->Post([&] {
    shownWhenTheClickRan = pictures->Shown().size();
    platform->TrayMouseEvent(TrayMouse::RightDown);
  });
  const size_t before = pictures->Shown().size();
  app->ProcessMessages();
  // Every frame was shown before the click ran (it may run inside the closing refresh, which
  // lets pending messages through while it samples the CPU).
  EXPECT_GE(shownWhenTheClickRan, before + TrayThread::FrameCount("SYS"))
      << "the click ran before the banner was over";
  EXPECT_EQ(platform->shownMenus.size(), 1u);
}

// Held for two seconds, a hotkey acts once; each does what one press does.
TEST_F(MainFormHotKeyTest, HotKeyHeldActsOnce) {
  StartWithKeys("[TrayIcon]\r\nTrayInfo=0\r\n");
  platform->HoldHotKey(kCtrlAlt, 'S', 2000);
  EXPECT_EQ(form->TrayInfo(), 1) << "the figure moved on more than once";
  platform->HoldHotKey(kCtrlAlt, 'W', 2000);
  EXPECT_TRUE(form->Visible()) << "the meter toggled more than once";
  platform->HoldHotKey(kCtrlAlt, 'D', 2000);
  EXPECT_EQ(blocks.Commits(), 6) << "more than one run";
}

// Presses of the figure key made while its banner plays do not queue further banners: clicks
// wait for one banner only.
TEST_F(MainFormHotKeyTest, PressesDuringTheFigureBannerAreDropped) {
  StartWithKeys("[TrayIcon]\r\nTrayInfo=5\r\n");
  ASSERT_TRUE(platform->PressHotKey(kCtrlAlt, 'S'));
  const size_t before = pictures->Shown().size();
  // The user presses on while the first banner plays, then clicks, then presses another key.
  pictures->onPicture = [this, before](size_t shown) {
    if (shown != before + 3) return;
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(platform->PressHotKey(kCtrlAlt, 'S'));
    platform->Post([this] { clickedAfter = pictures->Shown().size(); });
    EXPECT_TRUE(platform->PressHotKey(kCtrlAlt, 'D'));  // another key's press is kept
  };
  app->ProcessMessages();
  EXPECT_EQ(form->TrayInfo(), 0) << "more than one banner";
  EXPECT_EQ(blocks.Commits(), 6) << "the other hotkey was lost";
  ASSERT_GT(clickedAfter, 0u) << "the click never ran";
  EXPECT_LE(clickedAfter, before + TrayThread::FrameCount("SYS") + 2) << "the click waited for more than one banner";
}

// While the settings dialog is open its fields get the keys the program holds: they are free
// from its opening until it closes, and taken back then as OK left them (or as they were).
TEST_F(MainFormHotKeyTest, SettingsDialogFreesTheHotKeysForItsFieldsUntilItCloses) {
  StartWithKeys();
  platform->HoldHotKeyElsewhere(kCtrlAlt, 'X');
  std::vector<std::function<void(TSettingForm&)>> visits = {
      [this](TSettingForm& f) {
        EXPECT_TRUE(platform->HotKeys().empty());
        EXPECT_FALSE(platform->PressHotKey(kCtrlAlt, 'D')) << "the optimise key still runs";
        platform->Click(f.B_Cancel->Handle());
      },
      [this](TSettingForm& f) {
        platform->EnterShortCut(f.HK_Defrag->Handle(), scCtrl | scAlt | 'E');
        platform->EnterShortCut(f.HK_Switch->Handle(), scCtrl | scAlt | 'X');  // another program's
        platform->Click(f.B_OK->Handle());  // stored; the refused key is named, the dialog stays
        EXPECT_EQ(f.ModalResult, mrNone);
        EXPECT_TRUE(platform->HotKeys().empty()) << "taken back while the dialog is open";
        platform->Click(f.B_Cancel->Handle());
      },
  };
  for (auto& visit : visits) {
    platform->OnNextModal([this, &visit](WindowHandle dialog) {
      for (int i = 0; i < app->ComponentCount(); ++i)
        if (auto* f = dynamic_cast<TSettingForm*>(app->Components(i)); f && f->Handle() == dialog) visit(*f);
    });
    platform->ChooseNextMenu({"設定"});
    platform->TrayMouseEvent(TrayMouse::RightDown, 1000, 750);
    EXPECT_EQ(platform->modalsLeftOpen, 0);
    std::vector<uint32_t> keys;
    for (const auto& r : platform->HotKeys()) keys.push_back(r.key);
    if (&visit == &visits[0]) {
      EXPECT_EQ(keys, (std::vector<uint32_t>{'D', 'W', 'S'})) << "not taken back after cancel";
    } else {
      EXPECT_EQ(keys, (std::vector<uint32_t>{'E', 'W'})) << "not taken back as OK left them";
    }
  }
  ASSERT_EQ(platform->messageBoxes.size(), 1u);
  // The key refused as the dialog closed is named as at start-up.
  EXPECT_NE(platform->TheTrayEntry()->balloons.back().text.find("Ctrl+Alt+X"), std::string::npos);
  Press('E');
  EXPECT_EQ(blocks.Commits(), 6);
}

}  // namespace
