// The settings dialog on the headless backend with a running main form: loading from the
// settings file, page choice, the bar labels and colour slots, OK applying to the main form and
// writing the seventeen keys, cancelling, malformed values and refused writes.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/dpi.h"
#include "probe/system_probe.h"
#include "settings/setting_form.h"
#include "tests/unit/main_form_fixture.h"
#include "texts/texts.h"

namespace {

// Works the settings dialog against a running main form and follows each value along its path:
// from the settings file into the controls, and on OK to both the main form and the file. A test
// writes the file first, calls Start, and acts on the controls in the callback given to
// OpenSettingForm. That callback has to end the dialog, by a button, a key or ModalResult.
// Afterwards the main form's getters and the file's text are compared, since a value could reach
// one and not the other. The layout tests at the end reuse the same fixture for each language and
// resolution.
class SettingFormTest : public MainFormTest {
 protected:
  // Returns the first line that starts with the key, whatever its section. BackColor and FontColor
  // occur in two sections, so the tests look for those in the whole text instead. The search
  // includes the line break before the key, so a key that merely ends in the same letters does not
  // match.
  std::string Line(const std::string& key) const {
    std::string text = Settings();
    size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos) return "<missing>";
    size_t end = text.find_first_of("\r\n", at + 1);
    // For a last line without a line break, end is npos and the length becomes huge. substr then
    // stops at the end of the text, which is what is wanted.
    return text.substr(at + 1, end - at - 1);
  }
};

TEST_F(SettingFormTest, OkWithoutTouchingAnythingWritesTheLoadedValuesBroughtIntoRange) {
  // Nearly every value is out of range or oddly spelled. Value comes back as 128, AutoMemory 0 as
  // 1, AutoTime 0 as -1, AutoCPU 200 as 100 and PosX 20 as 16, while PosY -3 is in range and
  // stays. Colours return by name: $000000FF and plain 255 are both clRed.
  WriteSettings(
      "[Defrag]\nValue=99999\nAutoMemory=0\nAutoTime=0\nAutoCPU=200\nAutoCPUFlag=1\n"
      "[TrayIcon]\nPosX=20\nPosY=-3\nFontColor=$000000FF\nBackColor=clsilver\nRefreshInterval=1500\n"
      "[HotKey]\nHK_Window=alt+ctrl+w\n[Window]\nBackColor=255\n");
  Start();
  OpenSettingForm([&](TSettingForm& f) {
    EXPECT_EQ(f.L_DefragValue->Caption(), "128MB");
    EXPECT_TRUE(f.TreeView->Focused());
    platform->Click(f.B_OK->Handle());
  });
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Value", "128"}, {"RefreshInterval", "1500"}, {"HK_Defrag", ""}, {"HK_Window", "Ctrl+Alt+W"},
      {"HK_Switch", ""}, {"AutoMemory", "1"}, {"AutoTime", "-1"}, {"AutoCPUFlag", "1"}, {"AutoCPU", "100"},
      {"PosX", "16"}, {"PosY", "-3"}, {"ResultFlag", "1"}, {"FollowTaskbar", "0"}, {"Transparent", "0"}};
  for (auto& [key, value] : expected) EXPECT_EQ(Line(key), key + "=" + value);
  const std::string text = Settings();
  EXPECT_NE(text.find("FontColor=clRed"), std::string::npos);
  EXPECT_NE(text.find("BackColor=clSilver"), std::string::npos);
  // Looks for the section heading together with its keys, because [TrayIcon] has keys of the same
  // names.
  EXPECT_NE(text.find("[Window]\nBackColor=clRed\nFontColor=clBlack"), std::string::npos) << text;
  EXPECT_EQ(form->M_SetValue->Caption, "設定値(128MB)");
  EXPECT_EQ(form->M_SetValue->Tag(), 128);
  EXPECT_EQ(form->SystemProbe->RefreshInterval(), 1500);
  EXPECT_EQ(form->AutoMemory(), 1);
  // The sign carries the on and off state of a rule: AutoTime is -1 here, so the period rule is
  // off and its timer must not run.
  EXPECT_FALSE(form->AutoTimer->Enabled());
  EXPECT_EQ(form->AutoCPU(), 100);
  EXPECT_TRUE(form->AutoCPUFlag());
  EXPECT_EQ(form->PosX(), 16);
  EXPECT_EQ(form->Color(), clRed);
  EXPECT_EQ(platform->modalsLeftOpen, 0);
}

TEST_F(SettingFormTest, EditsReachTheRunningProgramAtOnceAndTheFile) {
  Start();
  OpenSettingForm([&](TSettingForm& f) {
    // A scroll message at the old position still runs the slider's handler, which writes "32M"
    // where a dialog just opened shows "32MB". The menu caption after OK carries the handler's
    // text.
    platform->ScrollTo(f.Track_DefragValue->Handle(), f.Track_DefragValue->Position());  // moved, not changed
    EXPECT_EQ(f.L_DefragValue->Caption(), "32M");
    platform->ScrollTo(f.Track_RefreshInterval->Handle(), 0);
    EXPECT_EQ(f.L_RefreshInterval->Caption(), "0ms");
    platform->Click(f.Chk_AutoTime->Handle());  // the period rule on, at its 20 minutes
    platform->EnterShortCut(f.HK_Defrag->Handle(), scCtrl | scAlt | 'D');
    f.E_PosY->SetFocus();
    // The arrow key raises the focused field by one step, from 0 to 1.
    platform->PressKey(VK_UP_KEY);
    platform->Click(f.Chk_Transparent->Handle());
    platform->Click(f.B_OK->Handle());
  });
  platform->Advance(1);
  EXPECT_EQ(form->M_SetValue->Caption, "設定値(32M)");
  EXPECT_EQ(form->SystemProbe->RefreshInterval(), 0);
  EXPECT_TRUE(form->AutoTimer->Enabled());
  // 20 minutes of 60000 ms each.
  EXPECT_EQ(form->AutoTimer->Interval(), 1200000u);
  EXPECT_EQ(form->PosY(), 1);
  EXPECT_TRUE(form->Transparent());
  EXPECT_EQ(Line("RefreshInterval"), "RefreshInterval=0");
  EXPECT_EQ(Line("AutoTime"), "AutoTime=20");
  EXPECT_EQ(Line("HK_Defrag"), "HK_Defrag=Ctrl+Alt+D");
  // Not touched in the dialog: the rule stays off and the minus sign keeps its figure of 16 for
  // the next time.
  EXPECT_EQ(Line("AutoMemory"), "AutoMemory=-16");

  OpenSettingForm([&](TSettingForm& f) {  // and the period rule off again
    EXPECT_EQ(f.L_DefragValue->Caption(), "32MB");
    EXPECT_TRUE(f.Chk_AutoTime->Checked());
    platform->Click(f.Chk_AutoTime->Handle());
    platform->Click(f.B_OK->Handle());
  });
  EXPECT_FALSE(form->AutoTimer->Enabled());
  // Switching the rule off turns only the sign, from 20 to -20, so the period is not lost.
  EXPECT_EQ(Line("AutoTime"), "AutoTime=-20");
}

TEST_F(SettingFormTest, OkEndsAWaitingRunAndTheLockOut) {
  // A timed run every minute: it runs and locks further runs out, or, held back by the CPU
  // gate, waits.
  for (bool gate : {false, true}) {
    WriteSettings(std::string("[TrayIcon]\nResultFlag=0\n[Defrag]\nAutoTime=1\n") +
                  (gate ? "AutoCPUFlag=1\nAutoCPU=1\n" : ""));
    Start();
    // AutoTime=1 means one minute, so this reaches the first timed run.
    platform->Advance(60000);
    // Exactly one of the two states must hold before OK is pressed: without the gate the run has
    // started the lock-out, with it the run is pending. Otherwise the checks after OK would pass
    // without showing anything.
    ASSERT_EQ(form->LockTimer() != nullptr, !gate);
    ASSERT_EQ(form->DefragPending(), gate);
    OpenSettingForm([&](TSettingForm& f) { platform->Click(f.B_OK->Handle()); });
    EXPECT_FALSE(form->DefragPending());
    EXPECT_EQ(form->LockTimer(), nullptr);
    // Ends this main form so that the next round starts a new one from its own settings file.
    Quit();
  }
}

TEST_F(SettingFormTest, CancelAndTheCloseBoxChangeNothing) {
  // The comment line is there so that comparing the whole text would also reveal a rewrite that
  // stored equal values.
  WriteSettings("; kept\n[Defrag]\nValue=40\n");
  Start();
  const std::string before = Settings();
  // Both ways out must drop the same edits, and the second round also starts from a dialog that
  // was cancelled before.
  for (bool closeBox : {false, true}) {
    OpenSettingForm([&](TSettingForm& f) {
      platform->ScrollTo(f.Track_DefragValue->Handle(), 100);
      platform->Click(f.Chk_AutoMemory->Handle());
      if (closeBox)
        platform->Send(f.Handle(), WM_CLOSE_MSG);
      else
        platform->Click(f.B_Cancel->Handle());
    });
    EXPECT_EQ(Settings(), before);
    EXPECT_EQ(form->M_SetValue->Caption, "設定値(40MB)");
    EXPECT_EQ(form->AutoMemory(), -16);
  }
  OpenSettingForm([&](TSettingForm& f) {
    EXPECT_EQ(f.Track_DefragValue->Position(), 40);  // the file's, not the cancelled edit's
    f.ModalResult = mrCancel;
  });
}

TEST_F(SettingFormTest, TreeSwitchesPagesAndTheRootKeepsTheCurrentOne) {
  Start();
  OpenSettingForm([&](TSettingForm& f) {
    // In the order of the tree's entries, so that the i-th press of the down key must show
    // pages[i].
    TPanel* pages[] = {f.Tab_Defrag, f.Tab_AutoDefrag, f.Tab_UpDateTime, f.Tab_Hotkey, f.Tab_Desine, f.Tab_ETC};
    EXPECT_EQ(f.ActivePage(), f.Tab_Defrag);
    for (int i = 1; i < 6; ++i) {
      platform->PressKey(VK_DOWN_KEY);  // the tree has the focus
      EXPECT_EQ(f.ActivePage(), pages[i]) << i;
      for (TPanel* page : pages) EXPECT_EQ(platform->Window(page->Handle())->visible, page == pages[i]);
    }
    // Five presses lead from the last page back to the first, and the sixth to the root. The root
    // has no page of its own, so the first one stays.
    for (int i = 0; i < 6; ++i) platform->PressKey(VK_UP_KEY);  // up to the root
    EXPECT_EQ(f.TreeView->ItemText(f.TreeView->Selected()), "設定");
    EXPECT_EQ(f.ActivePage(), f.Tab_Defrag);
    f.ModalResult = mrCancel;
  });
}

TEST_F(SettingFormTest, TabOrderRunsThroughThePageThenTreeOkAndCancel) {
  Start();
  OpenSettingForm([&](TSettingForm& f) {
    std::vector<WindowHandle> order;
    // The focus starts on the tree. Four presses go once round, with the slider as the one stop on
    // the first page, and end where they began.
    for (int i = 0; i < 4; ++i) {
      platform->PressKey(VK_TAB_KEY);
      order.push_back(platform->FocusedControl());
    }
    EXPECT_EQ(order, (std::vector<WindowHandle>{f.B_OK->Handle(), f.B_Cancel->Handle(),
                                                 f.Track_DefragValue->Handle(), f.TreeView->Handle()}));
    f.ModalResult = mrCancel;
  });
}

TEST_F(SettingFormTest, EnterOnTheTreePressesOkAndEscCancel) {
  Start();
  OpenSettingForm([&](TSettingForm& f) {
    EXPECT_TRUE(f.TreeView->Focused());
    platform->PressKey(VK_ESCAPE_KEY);
    EXPECT_EQ(f.ModalResult, mrCancel);
  });
  // No settings file is written before this test, so a missing key shows that Esc stored nothing.
  // The same key appears once Enter has pressed OK.
  EXPECT_EQ(Line("ResultFlag"), "<missing>");
  OpenSettingForm([&](TSettingForm& f) {
    platform->PressKey(VK_RETURN_KEY);
    EXPECT_EQ(f.ModalResult, mrOk);
  });
  EXPECT_EQ(Line("ResultFlag"), "ResultFlag=1");
}

TEST_F(SettingFormTest, ColourButtonEditsTheSlotTheComboNames) {
  Start();
  OpenSettingForm([&](TSettingForm& f) {
    EXPECT_EQ(f.ComboBox_Design->Text(), "タスクトレイの文字の色");
    EXPECT_EQ(f.CB->Color(), clBlack);
    // Entry 3 is the window's background slot, the one read back below as FWindowBackColor.
    platform->Pick(f.ComboBox_Design->Handle(), 3);
    EXPECT_EQ(f.CB->Color(), static_cast<TColor>(0x00FF8000));
    // Answers one dialog only. The second press further down finds no answer left, which counts as
    // cancelling.
    platform->AnswerColorDialog(0x00123456);
    platform->MoveCursor(f.CB->Handle(), 5, 5);
    platform->Send(f.CB->Handle(), WM_LBUTTONDOWN_MSG);
    platform->Send(f.CB->Handle(), WM_LBUTTONUP_MSG);
    // Going to another slot and back shows that the new colour was stored in slot 3 alone, not
    // just painted on the button.
    platform->Pick(f.ComboBox_Design->Handle(), 0);
    EXPECT_EQ(f.CB->Color(), clBlack);
    platform->Pick(f.ComboBox_Design->Handle(), 3);
    EXPECT_EQ(f.CB->Color(), static_cast<TColor>(0x00123456));
    platform->Send(f.CB->Handle(), WM_LBUTTONDOWN_MSG);  // cancelled: the slot keeps it
    platform->Send(f.CB->Handle(), WM_LBUTTONUP_MSG);
    EXPECT_EQ(f.FWindowBackColor, static_cast<TColor>(0x00123456));
    platform->Click(f.B_OK->Handle());
  });
  EXPECT_EQ(form->Color(), static_cast<TColor>(0x00123456));
  const std::string text = Settings();
  // The search begins at [Window], since [TrayIcon] has a BackColor as well and could otherwise
  // satisfy it.
  EXPECT_NE(text.find("BackColor=$00123456", text.find("[Window]")), std::string::npos) << text;
}

TEST_F(SettingFormTest, MemoryBeyondSixteenBitsKeepsTheFreeMemoryRuleUsable) {
  memory->status.totalPhys = 65536 * MB;  // 64 GB: 65536 would wrap to 0 in 16 bits
  // 40000 is below the installed memory but above the slider's limit of 1024, so it is cut down to
  // that, while 1000 fits the free-memory field and is kept.
  WriteSettings("[Defrag]\nValue=40000\nAutoMemory=1000\n");
  Start();
  OpenSettingForm([&](TSettingForm& f) {
    EXPECT_EQ(f.Track_DefragValue->Max(), 1024) << "the most one run takes";
    EXPECT_EQ(f.Track_DefragValue->Position(), 1024);
    EXPECT_EQ(f.E_AutoMemory->Max(), 32767);
    EXPECT_EQ(f.E_AutoMemory->Position(), 1000);
    f.E_AutoMemory->SetFocus();
    // From 1000 to 1001: the field can still be changed with this much memory, and the new figure
    // reaches the file.
    platform->PressKey(VK_UP_KEY);
    platform->Click(f.B_OK->Handle());
  });
  EXPECT_EQ(Line("AutoMemory"), "AutoMemory=1001");
  EXPECT_EQ(Line("Value"), "Value=1024");
}

// Switched away from and back to (Alt+Tab), the dialog has its keys where the user left them.
TEST_F(SettingFormTest, FocusComesBackToTheControlTheUserWasIn) {
  Start();
  OpenSettingForm([&](TSettingForm& f) {
    // From the tree, two presses lead past OK to Cancel, so the control to come back to is not the
    // one focused at opening.
    platform->PressKey(VK_TAB_KEY);
    platform->PressKey(VK_TAB_KEY);
    const WindowHandle there = platform->FocusedControl();
    ASSERT_NE(there, 0u);
    platform->SetForegroundWindow(HeadlessBackend::kOtherProgramWindow);
    // Typed while the other window is in front. It must arrive there in full, which proves that
    // the dialog really had lost the keyboard.
    platform->TypeText("elsewhere");
    platform->SetForegroundWindow(f.Handle());
    EXPECT_EQ(platform->FocusedControl(), there) << "the focus is on the frame";
    EXPECT_EQ(platform->typedElsewhere, "elsewhere");
    platform->PressKey(VK_ESCAPE_KEY);
  });
  EXPECT_EQ(platform->modalsLeftOpen, 0);
}

TEST_F(SettingFormTest, MalformedValueIsReportedAndLaterControlsKeepTheFormsOwnValues) {
  // The broken AutoTime stands between good values. Loading fills the controls in a fixed order
  // and stops at the error: Value and AutoMemory are already in, while AutoCPU=90 and PosX=5 are
  // never reached and their fields stay at 1 and 0.
  WriteSettings("[Defrag]\nValue=50\nAutoMemory=30\nAutoTime=abc\nAutoCPU=90\n[TrayIcon]\nPosX=5\n");
  Start();
  OpenSettingForm([&](TSettingForm& f) {
    EXPECT_EQ(f.Track_DefragValue->Position(), 50);
    EXPECT_TRUE(f.Chk_AutoMemory->Checked());
    EXPECT_EQ(f.E_AutoMemory->Position(), 30);
    EXPECT_FALSE(f.Chk_AutoTime->Checked());
    EXPECT_EQ(f.E_AutoTime->Position(), 20);
    EXPECT_EQ(f.E_AutoCPU->Position(), 1);
    EXPECT_EQ(f.E_PosX->Position(), 0);
    // Yellow is the colour a new button starts with, and no entry is chosen in the combo box, so
    // the colour part was not loaded either.
    EXPECT_EQ(f.CB->Color(), clYellow);
    EXPECT_EQ(f.ComboBox_Design->ItemIndex(), -1);
    EXPECT_EQ(f.FTrayBackColor, clBlack);
    f.ModalResult = mrCancel;
  });
  // Only the last message is compared, so earlier ones do not disturb the test.
  ASSERT_FALSE(platform->messageBoxes.empty());
  EXPECT_EQ(platform->messageBoxes.back().text, TApplication::ErrorText("'abc' は整数ではありません"));
}

TEST_F(SettingFormTest, RefusedWriteIsReportedAppliesNothingAndTheDialogStaysOpen) {
  Start();
  // Made after Start, so the main form has loaded normally and only the write on OK fails.
  fs::create_directories(Ini());  // the settings file's name is taken by a folder
  bool stayedOpen = false;
  OpenSettingForm([&](TSettingForm& f) {
    platform->ScrollTo(f.Track_RefreshInterval->Handle(), 700);
    platform->Click(f.B_OK->Handle());
    stayedOpen = f.ModalResult == mrNone;
    // The refused OK leaves the dialog running, so it has to be ended here.
    f.ModalResult = mrCancel;
  });
  EXPECT_TRUE(stayedOpen);
  ASSERT_FALSE(platform->messageBoxes.empty());
  EXPECT_EQ(platform->messageBoxes.back().text, TApplication::ErrorText(Ini().string() + " に書き込めません"));
  // Nothing that was not stored takes effect.
  EXPECT_EQ(form->SystemProbe->RefreshInterval(), 2000);
  fs::remove_all(Ini());
}

TEST_F(SettingFormTest, OkKeepsEverythingElseInAHandEditedFile) {
  const std::string hand =
      "; my settings\r\n[window]\r\nMyKey=kept\r\nbackcolor=clBlue\r\n\r\n[Other]\r\nA=1\r\n[TrayIcon]\r\nTrayInfo=3\r\n";
  WriteSettings(hand);
  Start();
  OpenSettingForm([&](TSettingForm& f) { platform->Click(f.B_OK->Handle()); });
  const std::string text = Settings();
  // rfind with position 0 can match only at the very start, so this asks whether the text begins
  // with these lines.
  EXPECT_EQ(text.rfind("; my settings\r\n[window]\r\nMyKey=kept\r\n", 0), 0u) << text;
  // The key keeps the file's own spelling, as the system's write keeps it.
  EXPECT_NE(text.find("\r\nbackcolor=clBlue\r\n"), std::string::npos) << text;
  // The program's own spelling next to the file's would mean that the key had been added a second
  // time.
  EXPECT_EQ(text.find("BackColor=clBlue"), std::string::npos) << text;
  EXPECT_NE(text.find("[Other]\r\nA=1\r\n"), std::string::npos);
  EXPECT_NE(text.find("TrayInfo=3"), std::string::npos);
}

// Every control lies inside its parent, no two controls of a parent overlap (except a group
// box with what it frames), and every text shows whole, in each language at each resolution.
class SettingFormLayoutTest : public SettingFormTest, public testing::WithParamInterface<Language> {};

TEST_P(SettingFormLayoutTest, EveryTextShowsWholeAndNoControlsOverlapAtEveryResolution) {
  // Each hotkey field with the widest key it holds.
  WriteSettings(std::string(GetParam() == Language::English ? "[Etc]\r\nLanguage=2\r\n" : "[Etc]\r\nLanguage=1\r\n") +
                "[HotKey]\r\nHK_Defrag=Ctrl+Shift+Alt+W\r\nHK_Window=Ctrl+Shift+Alt+W\r\nHK_Switch=Ctrl+Shift+Alt+W\r\n");
  // The resolution is set before Start and the main form ends with each round, so every dialog is
  // built for its resolution from the beginning and not rescaled.
  for (int dpi : {96, 120, 144, 192}) {
    platform->SetScreenDpi(dpi);
    Start();
    OpenSettingForm([&](TSettingForm& f) {
      const auto* w = platform->Window(f.Handle());
      // Japanese keeps the classic width; another language may widen the dialog.
      if (GetParam() == Language::Japanese) EXPECT_EQ(w->width, ScaleForDpi(405, dpi));
      else EXPECT_GE(w->width, ScaleForDpi(405, dpi));
      EXPECT_EQ(w->height, ScaleForDpi(206, dpi));
      // Groups the controls by parent, because positions are relative to the parent and only
      // siblings can be compared. Up-down controls are left out of all the checks.
      std::map<WindowHandle, std::vector<WindowHandle>> children;
      for (WindowHandle c : platform->Descendants(f.Handle()))
        if (platform->Control(c)->kind != ControlKind::UpDown) children[platform->Control(c)->parent].push_back(c);
      // Makes sure that the form itself has an entry, even if no control lies directly on it.
      children[f.Handle()];
      for (auto& [parent, list] : children) {
        const auto* p = platform->Window(parent);
        for (size_t i = 0; i < list.size(); ++i) {
          const auto* a = platform->Window(list[i]);
          // The text's needed width is measured by the backend at the current resolution, so a
          // longer translation or a wide hotkey fails here.
          EXPECT_LE(platform->TextWidthNeeded(list[i]), a->width) << "\"" << a->caption << "\" at " << dpi;
          EXPECT_GE(a->left, 0) << a->caption << " at " << dpi;
          EXPECT_GE(a->top, 0) << a->caption;
          EXPECT_LE(a->left + a->width, p->width) << a->caption << " at " << dpi;
          EXPECT_LE(a->top + a->height, p->height) << a->caption << " at " << dpi;
          // Starting at i + 1 compares each pair once and no control with itself.
          for (size_t j = i + 1; j < list.size(); ++j) {
            const auto* b = platform->Window(list[j]);
            if (platform->Control(list[i])->kind == ControlKind::GroupBox ||
                platform->Control(list[j])->kind == ControlKind::GroupBox ||
                platform->Control(list[i])->kind == ControlKind::Panel)
              continue;  // the pages lie on one another; one shows at a time
            // Controls that only touch do not overlap: with a from 0 to 10 and b starting at 10,
            // the test 10 < 10 is false. Both directions must cross for an overlap.
            const bool overlap = a->left < b->left + b->width && b->left < a->left + a->width &&
                                 a->top < b->top + b->height && b->top < a->top + a->height;
            EXPECT_FALSE(overlap) << a->caption << "@" << a->left << "," << a->top << " / " << b->caption << "@"
                                  << b->left << "," << b->top << " at " << dpi;
          }
        }
      }
      f.ModalResult = mrCancel;
    });
    Quit();
  }
}

// The language is chosen through the settings file written in the test, and the names given here
// tell the two runs apart in the output.
INSTANTIATE_TEST_SUITE_P(Languages, SettingFormLayoutTest, testing::Values(Language::Japanese, Language::English),
                         [](const testing::TestParamInfo<Language>& info) {
                           return std::string(info.param == Language::English ? "English" : "Japanese");
                         });

}  // namespace
