/*
 * Pins the exact texts that integers, colours and shortcuts are read from and written as. The bulk
 * of the cases are table rows fed to parameterized tests, so a new spelling needs only a new row.
 * Reading accepts more spellings than writing produces, which is why the two directions have
 * expectations of their own; a sweep over keys and modifiers then checks that written shortcuts
 * read back. Shortcut texts also depend on the global KeyNameHook, so each test that replaces it
 * puts the former one back for the tests that follow in the same process.
 */
#include "framework/conversions.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/exceptions.h"

namespace {

// ---- integers ----

struct IntCase {
  const char* text;
  int32_t value;
};

class ConversionsStrToIntAccepts : public testing::TestWithParam<IntCase> {};

// The throwing and the reporting form must agree on each text.
TEST_P(ConversionsStrToIntAccepts, ReadsValue) {
  const IntCase& c = GetParam();
  EXPECT_EQ(StrToInt(c.text), c.value);
  int32_t value = 0;
  EXPECT_TRUE(TryStrToInt(c.text, value));
  EXPECT_EQ(value, c.value);
}

// Leading spaces are skipped and a decimal number may carry a sign. A hexadecimal one may fill all
// 32 bits and is then taken as two's complement, so $FFFFFFFF is -1 and $80000005 is negative,
// while a decimal one must fit the signed range. The limit is on the value, not on the digits: the
// zeros in $000000000001 do no harm.
INSTANTIATE_TEST_SUITE_P(
    Syntax, ConversionsStrToIntAccepts,
    testing::Values(IntCase{"64", 64}, IntCase{" 64", 64}, IntCase{"   64", 64},
                    IntCase{"+64", 64}, IntCase{"-16", -16}, IntCase{" -16", -16},
                    IntCase{"007", 7}, IntCase{"0", 0}, IntCase{"$40", 64},
                    IntCase{"0x40", 64}, IntCase{"0X40", 64}, IntCase{"x40", 64},
                    IntCase{"X40", 64}, IntCase{"$50", 80}, IntCase{"$ff", 255},
                    IntCase{"$00FF8000", 0x00FF8000}, IntCase{" $40", 64},
                    IntCase{"$80000005", static_cast<int32_t>(0x80000005u)},
                    IntCase{"$FFFFFFFF", -1}, IntCase{"$000000000001", 1},
                    IntCase{"2147483647", 2147483647},
                    IntCase{"-2147483648", static_cast<int32_t>(-2147483647 - 1)}));

class ConversionsStrToIntRejects : public testing::TestWithParam<const char*> {};

TEST_P(ConversionsStrToIntRejects, RaisesWithTheText) {
  const std::string text = GetParam();
  try {
    StrToInt(text);
    // Reached only when nothing was thrown; FAIL then returns from the test. An exception of
    // another type passes the handler below and fails the test as well.
    FAIL() << "no error for '" << text << "'";
  } catch (const EConvertError& e) {
    EXPECT_EQ(std::string(e.what()), "'" + text + "' は整数ではありません");
  }
  // Only the result is checked: these tests do not promise what a failed call leaves in value.
  int32_t value = 123;
  EXPECT_FALSE(TryStrToInt(text, value));
}

// The near misses mark the limits: 2147483648 is one above the largest value, $100000000 needs a
// 33rd bit, a sign does not go with a hexadecimal prefix, and neither a leading tab nor a trailing
// space is skipped as leading spaces are.
INSTANTIATE_TEST_SUITE_P(Syntax, ConversionsStrToIntRejects,
                         testing::Values("", " ", "64 ", "64MB", "abc", "+", "-", "$", "0x",
                                         "x", "+$40", "-$40", "-0x40", "$4G", "$100000000",
                                         "2147483648", "-2147483649", "99999999999",
                                         "\t64", "6 4", "+-1", "1.5"));

TEST(ConversionsIntToStr, WritesPlainDecimal) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(64), "64");
  EXPECT_EQ(IntToStr(-16), "-16");
  // Written as a difference because 2147483648 does not fit an int, so negating it would not give
  // an int constant.
  EXPECT_EQ(IntToStr(-2147483647 - 1), "-2147483648");
}

// ---- colours ----

struct ColorCase {
  const char* read;     // text found in the file
  TColor value;         // what it reads as
  const char* written;  // how that value is written back
};

class ColorRoundTrip : public testing::TestWithParam<ColorCase> {};

// Writing starts from the value just read, so the spelling in the file has no influence on what is
// written back.
TEST_P(ColorRoundTrip, ReadsAndWritesBack) {
  const ColorCase& c = GetParam();
  TColor value = StringToColor(c.read);
  EXPECT_EQ(value, c.value);
  EXPECT_EQ(ColorToString(value), c.written);
}

// A value with a name is written by that name however it was read: CLRED, $000000FF and 255 all
// come back as clRed. Others become a dollar sign and eight upper-case hexadecimal digits, so 1 is
// $00000001 and -1 is $FFFFFFFF. System colours follow the same rule: $80000018 has a name, its
// neighbour $80000019 has none.
INSTANTIATE_TEST_SUITE_P(
    Texts, ColorRoundTrip,
    testing::Values(ColorCase{"clBlack", clBlack, "clBlack"},
                    ColorCase{"clsilver", 0x00C0C0C0, "clSilver"},
                    ColorCase{"CLRED", 0x000000FF, "clRed"},
                    ColorCase{"$000000FF", 0x000000FF, "clRed"},
                    ColorCase{"255", 0x000000FF, "clRed"},
                    ColorCase{"$00FF8000", 0x00FF8000, "$00FF8000"},
                    ColorCase{"$00ff8001", 0x00FF8001, "$00FF8001"},
                    ColorCase{"1", 1, "$00000001"},
                    ColorCase{"-1", -1, "$FFFFFFFF"},
                    ColorCase{"clBtnFace", static_cast<TColor>(0x8000000Fu), "clBtnFace"},
                    ColorCase{"$80000018", static_cast<TColor>(0x80000018u), "clInfoBk"},
                    ColorCase{"$80000019", static_cast<TColor>(0x80000019u), "$80000019"},
                    ColorCase{"cl3ddkshadow", static_cast<TColor>(0x80000015u),
                              "cl3DDkShadow"},
                    ColorCase{"clNone", 0x1FFFFFFF, "clNone"}));

TEST(ColorNames, EveryNamedValueComesBackUnderItsName) {
  const TColor named[] = {
      clBlack,         clMaroon,          clGreen,          clOlive,       clNavy,
      clPurple,        clTeal,            clGray,           clSilver,      clRed,
      clLime,          clYellow,          clBlue,           clFuchsia,     clAqua,
      clWhite,         clScrollBar,       clBackground,     clActiveCaption,
      clInactiveCaption, clMenu,          clWindow,         clWindowFrame, clMenuText,
      clWindowText,    clCaptionText,     clActiveBorder,   clInactiveBorder,
      clAppWorkSpace,  clHighlight,       clHighlightText,  clBtnFace,     clBtnShadow,
      clGrayText,      clBtnText,         clInactiveCaptionText, clBtnHighlight,
      cl3DDkShadow,    cl3DLight,         clInfoText,       clInfoBk,      clNone};
  // Fails the build when the list loses or gains an entry, so a newly named colour must be added
  // here together with the count.
  static_assert(std::size(named) == 42);
  for (TColor color : named) {
    std::string text = ColorToString(color);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. It is needed because a colour whose name was missing would be written as a $ number,
    // and that would read back correctly too.
    EXPECT_EQ(text.rfind("cl", 0), 0u) << text;
    EXPECT_EQ(StringToColor(text), color) << text;
  }
}

TEST(ColorNames, UnknownNameIsAConversionError) {
  // Case is ignored in names, but blanks are not trimmed and the "cl" prefix is required.
  for (const char* text : {"clPink", "", "clRed ", "red"}) {
    try {
      StringToColor(text);
      FAIL() << "no error for '" << text << "'";
    } catch (const EConvertError& e) {
      // A text that is no colour name is reported with the same message as a bad integer.
      EXPECT_EQ(std::string(e.what()), std::string("'") + text + "' は整数ではありません");
    }
  }
}

// ---- shortcuts ----

struct ShortCutWriteCase {
  // The virtual-key code fills the low byte and the modifier flags are combined with it by OR.
  TShortCut code;
  const char* text;
};

class ShortCutToTextTable : public testing::TestWithParam<ShortCutWriteCase> {};

TEST_P(ShortCutToTextTable, Writes) {
  EXPECT_EQ(ShortCutToText(GetParam().code), GetParam().text);
}

// Modifiers are written in the order Shift, Ctrl, Alt, whatever the key. Function keys count from
// 112, so F24 is 112 + 23 = 135. A key without a name gets its code in decimal: 0xF3 becomes
// VK243, and 108 becomes VK108 although its neighbours on the keypad have names. A modifier key's
// own code, such as 16, counts as no key and gives an empty text.
INSTANTIATE_TEST_SUITE_P(
    Codes, ShortCutToTextTable,
    testing::Values(ShortCutWriteCase{0, ""}, ShortCutWriteCase{'W' | scCtrl | scAlt, "Ctrl+Alt+W"},
                    ShortCutWriteCase{'A' | scShift | scCtrl | scAlt, "Shift+Ctrl+Alt+A"},
                    ShortCutWriteCase{'5', "5"}, ShortCutWriteCase{8, "BkSp"},
                    ShortCutWriteCase{9 | scShift, "Shift+Tab"}, ShortCutWriteCase{13, "Enter"},
                    ShortCutWriteCase{27, "Esc"}, ShortCutWriteCase{32, "Space"},
                    ShortCutWriteCase{33, "PgUp"}, ShortCutWriteCase{40, "Down"},
                    ShortCutWriteCase{45, "Ins"}, ShortCutWriteCase{46 | scAlt, "Alt+Del"},
                    ShortCutWriteCase{112, "F1"}, ShortCutWriteCase{135, "F24"},
                    ShortCutWriteCase{0xBA, ";"}, ShortCutWriteCase{0xDC, "\\"},
                    ShortCutWriteCase{0xBD, "-"},
                    // the keypad by names of its own, apart from the main row
                    ShortCutWriteCase{96, "Num 0"}, ShortCutWriteCase{105 | scCtrl, "Ctrl+Num 9"},
                    ShortCutWriteCase{106, "Num *"}, ShortCutWriteCase{107, "Num +"},
                    ShortCutWriteCase{109 | scAlt, "Alt+Num -"}, ShortCutWriteCase{110, "Num ."},
                    ShortCutWriteCase{111, "Num /"}, ShortCutWriteCase{144, "NumLock"},
                    // keys the layouts name in words
                    ShortCutWriteCase{19 | scCtrl | scAlt, "Ctrl+Alt+Pause"},
                    ShortCutWriteCase{28 | scCtrl, "Ctrl+変換"}, ShortCutWriteCase{29, "無変換"},
                    ShortCutWriteCase{145, "ScrollLock"},
                    // keys without a name: by their code
                    ShortCutWriteCase{136, "VK136"}, ShortCutWriteCase{0xF3 | scAlt, "Alt+VK243"},
                    ShortCutWriteCase{108, "VK108"}, ShortCutWriteCase{255, "VK255"},
                    // the modifiers alone are not written
                    ShortCutWriteCase{scCtrl, ""}, ShortCutWriteCase{16 | scCtrl, ""},
                    ShortCutWriteCase{0xA3 | scAlt, ""}));

struct ShortCutReadCase {
  const char* text;
  // 0 stands for a text that names no key.
  TShortCut code;
};

class TextToShortCutTable : public testing::TestWithParam<ShortCutReadCase> {};

TEST_P(TextToShortCutTable, Reads) {
  EXPECT_EQ(TextToShortCut(GetParam().text), GetParam().code) << GetParam().text;
}

// Case does not matter and a modifier may be repeated, but the key comes last and the whole text
// must match, so "W+Ctrl" and "Ctrl+W " give 0. Keypad digits count from 96, so "num 7" is 103,
// while a bare "7" is the character code. After VK a decimal code from 1 to 255 is read; a leading
// zero, as in VK0065, or the code of a modifier, as in VK17, makes it no key.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextToShortCutTable,
    testing::Values(ShortCutReadCase{"Ctrl+Alt+W", 'W' | scCtrl | scAlt},
                    ShortCutReadCase{"alt+ctrl+w", 'W' | scCtrl | scAlt},
                    ShortCutReadCase{"^W", 'W' | scCtrl}, ShortCutReadCase{"^w", 'W' | scCtrl},
                    ShortCutReadCase{"SHIFT+^alt+f12", 123 | scShift | scCtrl | scAlt},
                    ShortCutReadCase{"Ctrl+Ctrl+A", 'A' | scCtrl},
                    ShortCutReadCase{"Space", 32}, ShortCutReadCase{"pgdn", 34},
                    ShortCutReadCase{"F24", 135}, ShortCutReadCase{"bksp", 8},
                    // a digit is the main row's, as stored ever since
                    ShortCutReadCase{"7", '7'}, ShortCutReadCase{"Ctrl+0", '0' | scCtrl},
                    ShortCutReadCase{"num 7", 103}, ShortCutReadCase{"Ctrl+Num +", 107 | scCtrl},
                    ShortCutReadCase{"-", 0xBD}, ShortCutReadCase{"=", 0xBB},
                    ShortCutReadCase{"[", 0xDB}, ShortCutReadCase{"Alt+pause", 19 | scAlt},
                    ShortCutReadCase{"Ctrl+Alt+無変換", 29 | scCtrl | scAlt},
                    ShortCutReadCase{"vk243", 243}, ShortCutReadCase{"Ctrl+VK1", 1 | scCtrl},
                    // "^" is Ctrl only before a key
                    ShortCutReadCase{"^^W", 'W' | scCtrl}, ShortCutReadCase{"^Ctrl+^F1", 112 | scCtrl},
                    // no key
                    ShortCutReadCase{"", 0}, ShortCutReadCase{"Ctrl+", 0},
                    ShortCutReadCase{"Ctrl+Foo", 0}, ShortCutReadCase{"^", 0},
                    ShortCutReadCase{"W+Ctrl", 0}, ShortCutReadCase{" Ctrl+W", 0},
                    ShortCutReadCase{"Ctrl+W ", 0}, ShortCutReadCase{"F25", 0},
                    ShortCutReadCase{"Control+W", 0}, ShortCutReadCase{"VK", 0},
                    ShortCutReadCase{"VK0", 0}, ShortCutReadCase{"VK256", 0},
                    ShortCutReadCase{"VK17", 0}, ShortCutReadCase{"VK0065", 0},
                    ShortCutReadCase{"VK 65", 0}, ShortCutReadCase{"Ctrl+^", 0}));

// Layouts as the key-name hook gives them: the built-in one, none at all, and one like a
// Japanese keyboard's, whose "\\" names two keys and whose "^" is a key of its own.
std::string JapaneseLayoutName(uint8_t vk) {
  switch (vk) {
    case 0xBA: return ":";
    case 0xBB: return ";";
    case 0xBC: return ",";
    case 0xBD: return "-";
    case 0xBE: return ".";
    case 0xBF: return "/";
    case 0xC0: return "@";
    case 0xDB: return "[";
    case 0xDC: return "\\";
    case 0xDD: return "]";
    case 0xDE: return "^";
    case 0xE2: return "\\";
    // This name and "Num Lock" are longer than one character, so by the rule that
    // OnlyOneCharacterNamesCount pins they do not count as key names.
    case 0x1C: return "変換";
    case 0x90: return "Num Lock";
    // An empty string tells the caller that the layout has no name for the key.
    default: return {};
  }
}

struct LayoutCase {
  const char* name;
  // May be null, which stands for having no layout names at all.
  TKeyNameHook hook;
};

class ShortCutRoundTrip : public testing::TestWithParam<LayoutCase> {
 protected:
  void SetUp() override { KeyNameHook = GetParam().hook; }
  void TearDown() override { KeyNameHook = saved_; }
  // Initialized when the fixture is constructed, before SetUp replaces the hook, so it holds the
  // former one.
  TKeyNameHook saved_ = KeyNameHook;
};

// What the settings dialog stores of a hotkey field is read back at the next start: every key
// the field takes (any but Shift, Ctrl and Alt themselves), with every modifier it takes.
TEST_P(ShortCutRoundTrip, EveryKeyTheFieldTakesReadsBackAsItself) {
  // Codes 16 to 18 and 0xA0 to 0xA5 are Shift, Ctrl and Alt, the latter by left and right side.
  // That leaves 246 keys, each tried with six modifier sets, 1476 shortcuts per layout. No set is
  // empty or Shift alone.
  for (int vk = 1; vk <= 255; ++vk) {
    if ((vk >= 16 && vk <= 18) || (vk >= 0xA0 && vk <= 0xA5)) continue;
    for (TShortCut mods : {scCtrl, scAlt, TShortCut(scCtrl | scAlt), TShortCut(scShift | scCtrl),
                           TShortCut(scShift | scAlt), TShortCut(scShift | scCtrl | scAlt)}) {
      const auto code = static_cast<TShortCut>(vk | mods);
      const std::string text = ShortCutToText(code);
      // An empty text would read back as 0 and lose the shortcut. The assertion ends the sweep at
      // the first such key.
      ASSERT_FALSE(text.empty()) << vk;
      EXPECT_EQ(TextToShortCut(text), code) << GetParam().name << ": " << vk << " stored as " << text;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ShortCutRoundTrip,
                         testing::Values(LayoutCase{"BuiltIn", DefaultKeyName},
                                         LayoutCase{"None", nullptr},
                                         LayoutCase{"Japanese", JapaneseLayoutName}),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST(ShortCutStoredBefore, JapaneseKeysAndTheKeypadReadAsBefore) {
  // There is no fixture here to restore the hook, so the last line does it. The checks are EXPECT,
  // not ASSERT, because a failed ASSERT would return before that line.
  const TKeyNameHook saved = KeyNameHook;
  KeyNameHook = JapaneseLayoutName;
  // Two keys named "\\": the lower is written by name, the other by its code.
  EXPECT_EQ(ShortCutToText(0xDC | scCtrl), "Ctrl+\\");
  // 0xE2 is 226. Written as a backslash it would read back as 0xDC, the lower of the two codes
  // with that name.
  EXPECT_EQ(ShortCutToText(0xE2 | scCtrl), "Ctrl+VK226");
  EXPECT_EQ(TextToShortCut("Ctrl+\\"), 0xDC | scCtrl);
  EXPECT_EQ(ShortCutToText(0xDE | scCtrl | scAlt), "Ctrl+Alt+^");
  EXPECT_EQ(TextToShortCut("Ctrl+Alt+^"), 0xDE | scCtrl | scAlt);
  // The first "^" has a key after it and so means Ctrl; the last one has none and is the key
  // itself. On the built-in layout, where no key has that name, "Ctrl+^" reads as 0.
  EXPECT_EQ(TextToShortCut("^^"), 0xDE | scCtrl);
  EXPECT_EQ(TextToShortCut("^@"), 0xC0 | scCtrl);
  KeyNameHook = saved;
}

// The key-name hook stands for the keyboard layout; restore the built-in one afterwards.
class ShortCutLayoutHook : public testing::Test {
 protected:
  // TearDown runs even when an assertion ends a test early, so a replaced hook does not reach the
  // next test.
  void TearDown() override { KeyNameHook = saved_; }
  TKeyNameHook saved_ = KeyNameHook;
};

TEST_F(ShortCutLayoutHook, OnlyOneCharacterNamesCount) {
  KeyNameHook = [](uint8_t vk) -> std::string {
    switch (vk) {
      // The length that counts is in characters, not bytes, or this UTF-8 name would be rejected.
      case 0xDC: return "¥";        // one character, two bytes
      case 0xBA: return ":";
      case 0xE2: return "Num Lock";  // longer than one character: no name
      case 'A': return "Q";          // never asked: letters have fixed names
      default: return {};
    }
  };
  EXPECT_EQ(ShortCutToText(0xDC | scCtrl), "Ctrl+¥");
  EXPECT_EQ(TextToShortCut("Ctrl+¥"), 0xDC | scCtrl);
  EXPECT_EQ(ShortCutToText(0xBA), ":");
  EXPECT_EQ(ShortCutToText(0xE2), "VK226");
  EXPECT_EQ(TextToShortCut("Num Lock"), 0);
  EXPECT_EQ(ShortCutToText('A'), "A");
  // Had the hook's answer for 'A' counted, this text would have named two keys and could have read
  // as 'A'.
  EXPECT_EQ(TextToShortCut("Q"), 'Q');
  EXPECT_EQ(ShortCutToText(0xBD), "VK189");  // the hook replaces the built-in names
}

TEST_F(ShortCutLayoutHook, NoHookLeavesOnlyTheFixedNames) {
  KeyNameHook = nullptr;
  EXPECT_EQ(ShortCutToText(0xBA), "VK186");
  // The semicolon is a layout name, not a fixed one: with no hook no key bears it, so the text
  // reads as no key.
  EXPECT_EQ(TextToShortCut(";"), 0);
  EXPECT_EQ(ShortCutToText('Z' | scShift), "Shift+Z");
}

}  // namespace
