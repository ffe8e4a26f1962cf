// The program in the user's language: chosen at start-up from the settings file and the display
// language, changed by the settings dialog's OK for everything shown next.
#include "tests/unit/main_form_fixture.h"

#include "texts/texts.h"

namespace {

// Shared by the tests below, which set the display language and settings text first and then call
// Start(), since the language is chosen during start-up.
class LanguageTest : public MainFormTest {
 protected:
  // The captions of the tray menu as it opens now.
  std::vector<std::string> MenuCaptions() {
    // The handler answers 0 for whatever menu appears, so the right click below opens the menu and
    // the test can read what was shown.
    platform->menuChoice = [](const HeadlessBackend::MenuRecord&) { return 0; };
    platform->TrayMouseEvent(TrayMouse::RightDown, 1000, 750);
    std::vector<std::string> captions;
    if (platform->shownMenus.empty()) return captions;
    // Separators are left out, so an index into the result counts captioned entries only:
    // captions[4] is the fifth entry with text, however many lines stand between.
    for (const MenuEntry& entry : platform->shownMenus.back().items)
      if (!entry.separator) captions.push_back(entry.caption);
    return captions;
  }
};

// One start of the program: the display language as a Windows language identifier, the whole text
// of the settings file, and whether English is the expected outcome.
struct LanguageStartCase {
  const char* name;
  uint16_t displayLanguage;
  const char* settings;
  bool english;
};

// The parameter comes through WithParamInterface because LanguageTest already brings the test base
// class; TestWithParam would bring in a second one.
class LanguageAtStartTest : public LanguageTest, public testing::WithParamInterface<LanguageStartCase> {};

TEST_P(LanguageAtStartTest, MenuBalloonAndMeterSpeakTheChosenLanguage) {
  const LanguageStartCase& c = GetParam();
  platform->displayLanguage = c.displayLanguage;
  WriteSettings(c.settings);
  Start();
  // The listener in language_reset.cpp sets Japanese before each test, so a row expecting English
  // passes only if Start() switched the language.
  EXPECT_EQ(CurrentLanguage(), c.english ? Language::English : Language::Japanese);
  const std::vector<std::string> captions = MenuCaptions();
  ASSERT_GE(captions.size(), 9u);
  if (c.english) {
    EXPECT_EQ(captions[0], "System resources (100%)");
    EXPECT_EQ(captions[4], "Free memory (35 MB)");
    EXPECT_EQ(captions[6], "Optimise memory");
    EXPECT_EQ(captions.back(), "Exit");
    EXPECT_EQ(form->M_SetValue->Caption, "Set amount (32 MB)");
    EXPECT_EQ(form->M_10->Caption, "10% (12 MB)");
  } else {
    EXPECT_EQ(captions[0], "システムリソース(100%)");
    EXPECT_EQ(captions[4], "空きメモリ(35MB)");
    EXPECT_EQ(captions.back(), "終了");
    EXPECT_EQ(form->M_SetValue->Caption, "設定値(32MB)");
    EXPECT_EQ(form->M_10->Caption, "10%(12MB)");
  }
  // A box about a bad value comes after the language is known.
  ASSERT_EQ(platform->messageBoxes.size(), 1u);
  // Each row holds AutoCPU=x, which gives the single box. Language=9 adds none of its own, so an
  // unknown number is passed over silently, unlike text that is no number.
  EXPECT_EQ(platform->messageBoxes[0].text, c.english ? "'x' is not a valid whole number." : "'x' は整数ではありません.");
}

// Language=1 is Japanese and 2 is English, and either wins over the display language. Otherwise
// 0x0411 (Japanese) gives Japanese, while 0x0409 (US English) and 0x0407 (German) both give
// English. With Language=9 on 0x0409 the number matches no language, so the display language
// decides: English.
INSTANTIATE_TEST_SUITE_P(
    Choices, LanguageAtStartTest,
    testing::Values(
        LanguageStartCase{"JapaneseWindows", 0x0411, "[Defrag]\r\nAutoCPU=x\r\n", false},
        LanguageStartCase{"EnglishWindows", 0x0409, "[Defrag]\r\nAutoCPU=x\r\n", true},
        LanguageStartCase{"GermanWindows", 0x0407, "[Defrag]\r\nAutoCPU=x\r\n", true},
        LanguageStartCase{"EnglishChosenOnJapanese", 0x0411, "[Etc]\r\nLanguage=2\r\n[Defrag]\r\nAutoCPU=x\r\n", true},
        LanguageStartCase{"JapaneseChosenOnEnglish", 0x0409, "[Etc]\r\nLanguage=1\r\n[Defrag]\r\nAutoCPU=x\r\n", false},
        LanguageStartCase{"UnknownChoiceIsAutomatic", 0x0409, "[Etc]\r\nLanguage=9\r\n[Defrag]\r\nAutoCPU=x\r\n", true}),
    [](const testing::TestParamInfo<LanguageStartCase>& info) { return std::string(info.param.name); });

TEST_F(LanguageTest, AnUnreadableChoiceIsNamedAndTheDisplayLanguageHolds) {
  platform->displayLanguage = 0x0409;
  WriteSettings("[Etc]\r\nLanguage=abc\r\n");
  Start();
  EXPECT_EQ(CurrentLanguage(), Language::English);
  // The complaint about the language setting is itself in English, so the fallback must be in
  // force before the box is worded.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"'abc' is not a valid whole number."});
}

TEST_F(LanguageTest, OkInTheSettingsDialogSwitchesEverythingShownNext) {
  platform->displayLanguage = 0x0409;
  WriteSettings("[Window]\r\nHistoryGraph=0\r\n");
  Start();
  std::string caption, pageText, cancelText;
  OpenSettingForm([&](TSettingForm& f) {
    caption = platform->Window(f.Handle())->caption;
    cancelText = platform->ControlText(f.B_Cancel->Handle());
    EXPECT_EQ(f.ComboBox_Language->ItemIndex(), 0);  // automatic, as none was chosen
    // Item 1 is 日本語 and is stored as Language=1; item 0 is automatic.
    platform->Pick(f.ComboBox_Language->Handle(), 1);
    platform->Click(f.B_OK->Handle());
  });
  EXPECT_EQ(caption, "Settings");
  EXPECT_EQ(cancelText, "Cancel");
  // The file began without an [Etc] section, so OK has to add both the header and the key, with
  // Language directly beneath the header.
  EXPECT_NE(Settings().find("[Etc]\r\nLanguage=1\r\n"), std::string::npos) << Settings();
  // The menu, the tooltip's meter names and the next dialog are Japanese now.
  EXPECT_EQ(MenuCaptions().back(), "終了");
  EXPECT_EQ(form->M_SetValue->Caption, "設定値(32MB)");
  OpenSettingForm([&](TSettingForm& f) {
    caption = platform->Window(f.Handle())->caption;
    cancelText = platform->ControlText(f.B_Cancel->Handle());
    // The reopened dialog must show the stored choice, no longer automatic.
    EXPECT_EQ(f.ComboBox_Language->ItemIndex(), 1);
    EXPECT_EQ(f.ComboBox_Language->Text(), "日本語");
    platform->Click(f.B_Cancel->Handle());
  });
  EXPECT_EQ(caption, "設定");
  EXPECT_EQ(cancelText, "キャンセル");
}

TEST_F(LanguageTest, TheResultOfARunIsToldInTheChosenLanguage) {
  // An explicit choice keeps the expected title independent of the fixture's display language.
  WriteSettings("[Etc]\r\nLanguage=2\r\n");
  Start();
  form->M_SetValue->Click();
  // The balloon is looked for only after the platform's time has moved on, once the click has
  // started the run.
  platform->Advance(1000);
  ASSERT_NE(platform->TheTrayEntry(), nullptr);
  ASSERT_FALSE(platform->TheTrayEntry()->balloons.empty());
  EXPECT_EQ(platform->TheTrayEntry()->balloons.back().title, "Free memory");
}

}  // namespace
