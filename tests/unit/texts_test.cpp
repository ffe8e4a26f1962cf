// The language tables: complete, with the placeholders of the Japanese texts, and the choice of
// language from the settings file and the user's display language.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "framework/conversions.h"
#include "texts/texts.h"

namespace {

const char* NameOf(Language language) { return language == Language::English ? "English" : "Japanese"; }

TEST(TextTablesTest, EveryTableHasEveryTextOnceWithTheJapanesePlaceholders) {
  for (Language language : kLanguages) {
    std::map<int, int> seen;
    for (const TextEntry& entry : TextsOf(language)) {
      ASSERT_NE(entry.text, nullptr);
      ++seen[static_cast<int>(entry.id)];
    }
    for (int id = 0; id < static_cast<int>(TextId::Count); ++id) {
      EXPECT_EQ(seen[id], 1) << NameOf(language) << " table, text " << id;
      const char* japanese = TextIn(Language::Japanese, static_cast<TextId>(id));
      const char* own = TextIn(language, static_cast<TextId>(id));
      EXPECT_EQ(PlaceholdersOf(own), PlaceholdersOf(japanese))
          << NameOf(language) << " text " << id << ": \"" << own << "\" against \"" << japanese << "\"";
    }
  }
}

TEST(TextTablesTest, TheJapaneseTableKeepsTheProgramsOwnTexts) {
  struct Case {
    TextId id;
    const char* text;
  } cases[] = {{TextId::MenuExit, "終了"},
               {TextId::NotAnInteger, "'%s' は整数ではありません"},
               {TextId::CannotWrite, "%s に書き込めません"},
               {TextId::ListIndexOutOfBounds, "リストのインデックスが範囲を超えています (%d)"},
               {TextId::TrayIconFailed, "トレイアイコンの生成に失敗しました"},
               {TextId::ErrorCaption, "ERROR"}};
  for (const Case& c : cases) EXPECT_STREQ(TextIn(Language::Japanese, c.id), c.text);
}

TEST(TextTablesTest, PlaceholdersAreFilledInOrderAndNeverReadFromNowhere) {
  struct Case {
    const char* text;
    std::string expected;
    std::initializer_list<TextArg> args;
  };
  const Case cases[] = {
      {"%s に書き込めません", "C:\\a.ini に書き込めません", {"C:\\a.ini"}},
      {"ホットキー %s は %d つ", "ホットキー Ctrl+A は 2 つ", {"Ctrl+A", 2}},
      {"CPU (%d%)", "CPU (100%)", {100}},                  // a per-cent sign that is no placeholder
      {"%s and %s", "one and ", {"one"}},                  // a missing value leaves its place empty
      {"%d", "7", {7, 8, "extra"}},                        // values beyond the placeholders are unused
      {"100% %x %", "100% %x %", {"unused"}},
  };
  for (const Case& c : cases) EXPECT_EQ(FillPlaceholders(c.text, c.args), c.expected) << c.text;
  EXPECT_EQ(PlaceholdersOf("%s に書き込めません: 「%s/%s=%s」 (%d%)"), "ssssd");
}

TEST(LanguageChoiceTest, FollowsTheDisplayLanguageUnlessTheSettingsChooseOne) {
  struct Case {
    int32_t choice;
    uint16_t display;
    Language expected;
  } cases[] = {
      {0, 0x0411, Language::Japanese}, {0, 0x0409, Language::English}, {0, 0x0407, Language::English},
      {0, 0x0809, Language::English},  {1, 0x0409, Language::Japanese}, {2, 0x0411, Language::English},
      {3, 0x0411, Language::Japanese}, {-1, 0x0409, Language::English}, {99, 0x0407, Language::English},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LanguageFor(c.choice, c.display), c.expected) << c.choice << " on display language " << c.display;
}

// Each language of the list is chosen by its place in it (from 1, as stored files have them) and
// by its Windows display languages, speaks from its own table, and is listed by its own name
// while it is shown, else by its English one.
TEST(LanguageChoiceTest, EveryLanguageOfTheListIsChosenAndListedFromItsEntry) {
  for (size_t i = 0; i < std::size(kLanguageList); ++i) {
    const LanguageInfo& info = kLanguageList[i];
    SCOPED_TRACE(info.englishName);
    EXPECT_EQ(LanguageFor(static_cast<int32_t>(i + 1), 0x0407), info.language);
    EXPECT_EQ(LanguageFor(0, static_cast<uint16_t>(0x0400 | info.windowsPrimaryLanguage)), info.language);
    EXPECT_EQ(&TextsOf(info.language), &info.table());
    for (const LanguageInfo& shown : kLanguageList) {
      SetLanguage(shown.language);
      EXPECT_EQ(LanguageItemName(info), shown.language == info.language ? info.ownName : info.englishName);
    }
  }
  SetLanguage(Language::English);
  EXPECT_EQ(LanguageItemName(InfoOf(Language::Japanese)), "Japanese");
  SetLanguage(Language::Japanese);
  EXPECT_EQ(LanguageItemName(InfoOf(Language::Japanese)), "日本語");
}

// The settings file names keys the same whatever the language shown: a hotkey stored while the
// program spoke English is read back by a Japanese one (and the other way round).
TEST(LanguageChoiceTest, StoredKeyNamesDoNotDependOnTheLanguage) {
  const TShortCut keys[] = {static_cast<TShortCut>(scCtrl | 28), static_cast<TShortCut>(scAlt | 29),
                            static_cast<TShortCut>(scCtrl | scAlt | 'D'), static_cast<TShortCut>(scShift | 106)};
  for (TShortCut key : keys) {
    SetLanguage(Language::English);
    const std::string english = ShortCutToText(key);
    SetLanguage(Language::Japanese);
    EXPECT_EQ(ShortCutToText(key), english);
    EXPECT_EQ(TextToShortCut(english), key) << english;
  }
}

}  // namespace
