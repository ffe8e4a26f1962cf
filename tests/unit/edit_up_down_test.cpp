// The numeric spin edit's own logic on the headless backend: key filter, typed-text acceptance,
// arrow keys and arrow clicks, text-length limit, minimum height and the arrows' place.
#include <gtest/gtest.h>

#include <string>

#include "controls/edit_up_down.h"
#include "framework/dialog_form.h"
#include "tests/unit/headless_app.h"

namespace {

// The application comes from the base fixture, which is constructed before the members, so it is
// there when the form is built on it.
class EditUpDownTest : public HeadlessAppTest {
 protected:
  EditUpDownTest() : form(app.get(), "Spin", 200, 100) {}
  TEditUpDown* Make(int16_t min, int16_t max, int16_t position) {
    auto* edit = new TEditUpDown(&form, form.Handle(), {10, 10, 49, 21});
    edit->SetMax(max);
    edit->SetMin(min);
    // The position goes in once both bounds stand, so it is held against the final range: 200 in
    // 1..100 shows 100.
    edit->SetPosition(position);
    // TypeText and PressKey name no window and go where the focus is. With several edits on the
    // form, the one made last gets the keys.
    edit->SetFocus();
    return edit;
  }
  TDialogForm form;
};

// What the user does, one step a letter: "t:17" types 17, "u" Up, "d" Down, "s:-" sets the
// text as a replacing selection would, "+" and "-" click the arrows, "m:100" sets Max.
struct Case {
  const char* what;
  int16_t min, max, position;
  std::vector<std::string> steps;
  std::string text;
  int16_t expected;
  int beeps;
};

class EditUpDownCases : public EditUpDownTest, public ::testing::WithParamInterface<Case> {};

TEST_P(EditUpDownCases, UserInput) {
  const Case& c = GetParam();
  TEditUpDown* edit = Make(c.min, c.max, c.position);
  for (const std::string& step : c.steps) {
    // Steps without an argument and the bare "s:" both give an empty string here; for "s:" that is
    // the point, as it empties the edit.
    const std::string arg = step.size() > 2 ? step.substr(2) : "";
    switch (step[0]) {
      case 't': platform->TypeText(arg); break;
      // Replaces the whole text at once and so passes by the key filter, while typed characters
      // are added at the end: on 5, "s:-" leaves "-" but "t:-" leaves "5-".
      case 's': edit->SetCaption(arg); break;
      case 'u': platform->PressKey(VK_UP_KEY); break;
      case 'd': platform->PressKey(VK_DOWN_KEY); break;
      case '+': platform->ClickArrow(edit->UpDown()->Handle(), true); break;
      case '-': platform->ClickArrow(edit->UpDown()->Handle(), false); break;
      case 'm': edit->SetMax(static_cast<int16_t>(std::stoi(arg))); break;
      default: FAIL() << step;
    }
  }
  EXPECT_EQ(edit->Text(), c.text) << c.what;
  EXPECT_EQ(edit->Position(), c.expected) << c.what;
  EXPECT_EQ(platform->beeps, c.beeps) << c.what;
}

// Arrow keys step from the last accepted value: "-" is not a number, so Up goes from 3 to 4, while
// 50 was accepted and Down gives 49. Setting Max rewrites the text even though the bound was 100
// already. With Min 10 above Max 5 no value lies in range, so 7 stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditUpDownCases,
    ::testing::Values(
        Case{"a typed digit in range is taken", 1, 100, 1, {"t:7"}, "17", 17, 0},
        Case{"text beyond the range stays but is not taken", 1, 100, 1, {"t:75"}, "175", 17, 0},
        Case{"Backspace and letters beep and change nothing", 1, 100, 5, {"t:\b", "t:a", "t:\r"}, "5", 5, 3},
        Case{"the minus sign is taken anywhere", 1, 100, 5, {"t:-"}, "5-", 5, 0},
        Case{"an empty text keeps the value", 1, 100, 5, {"s:"}, "", 5, 0},
        Case{"a lone minus keeps the value", 1, 100, 5, {"s:-"}, "-", 5, 0},
        Case{"Up on 16 at the top changes nothing, silently", -16, 16, 16, {"u"}, "16", 16, 0},
        Case{"Down on -16 at the bottom changes nothing", -16, 16, -16, {"d"}, "-16", -16, 0},
        Case{"Up on unparsable text steps from the last value", 1, 100, 3, {"s:-", "u"}, "4", 4, 0},
        Case{"Down steps from typed text", 1, 100, 3, {"s:50", "d"}, "49", 49, 0},
        Case{"a position beyond the range shows the bound", 1, 100, 200, {}, "100", 100, 0},
        Case{"setting Max discards untaken text", 1, 100, 1, {"t:75", "m:100"}, "17", 17, 0},
        Case{"Min above Max accepts no typed value", 10, 5, 7, {"s:7", "s:8"}, "8", 7, 0},
        Case{"Min above Max accepts no arrow step", 10, 5, 7, {"u", "d"}, "7", 7, 0},
        Case{"arrow clicks show the spin position", 1, 100, 5, {"+", "+", "-", "+"}, "7", 7, 0},
        Case{"arrow clicks stop at the bound", 1, 3, 3, {"+"}, "3", 3, 0},
        Case{"a typed value after an arrow click", 1, 100, 1, {"+", "t:0"}, "20", 20, 0}));

TEST_F(EditUpDownTest, FilteredCharactersReachOnKeyPressAsZero) {
  TEditUpDown* edit = Make(1, 100, 1);
  std::vector<char32_t> seen;
  edit->OnKeyPress = [&](TObject*, char32_t& key) { seen.push_back(key); };
  int changes = 0;
  // Set after Make, so changes caused there are not counted. The x becomes 0 and leaves the text
  // alone, which leaves one change, from "1" to "12".
  edit->OnChange = [&](TObject*) { ++changes; };
  platform->TypeText("x2");
  EXPECT_EQ(seen, (std::vector<char32_t>{0, U'2'}));
  EXPECT_EQ(changes, 1);
}

TEST_F(EditUpDownTest, TextLimitIsTheLongerBoundInDecimal) {
  struct Limit {
    int16_t min, max;
    int chars;
  };
  // The minus sign counts as a character: "-16" needs 3 where "16" needs 2, and "-32768" needs 6.
  for (Limit l : {Limit{-16, 16, 3}, Limit{1, 100, 3}, Limit{1, 10000, 5}, Limit{-32768, 0, 6}}) {
    TEditUpDown* edit = Make(l.min, l.max, 0);
    EXPECT_EQ(platform->Control(edit->Handle())->textLimit, l.chars) << l.min << ".." << l.max;
  }
  TEditUpDown* edit = Make(-16, 16, 0);
  // The edit shows "0"; left there, it would take one of the three places that "-16" needs.
  edit->SetCaption("");
  platform->TypeText("-16");
  EXPECT_EQ(edit->Position(), -16);
  platform->TypeText("5");  // beyond the limit: not typed
  EXPECT_EQ(edit->Text(), "-16");
}

TEST_F(EditUpDownTest, HeightIsRaisedToTheMinimumForTheFont) {
  struct Metrics {
    int font, system, border, least;
  };
  // The expected heights fit the font height, plus a quarter of the smaller of the two font
  // heights, plus four borders, plus 2: 12+3+4+2 = 21, 18+4+4+2 = 28 and 12+3+8+2 = 25.
  for (Metrics m : {Metrics{12, 12, 1, 21}, Metrics{18, 16, 1, 28}, Metrics{12, 16, 2, 25}}) {
    platform->SetFontHeights(m.font, m.system);
    platform->SetBorderHeight(m.border);
    TEditUpDown* edit = Make(0, 100, 0);
    EXPECT_EQ(edit->GetMinHeight(), m.least);
    edit->SetDeviceBounds(10, 10, 49, 10);
    EXPECT_EQ(platform->Window(edit->Handle())->height, m.least) << m.font;
  }
}

TEST_F(EditUpDownTest, ArrowsSitInsideTheRightEdgeAndTextStaysClearOfThem) {
  TEditUpDown* edit = Make(0, 100, 0);
  const auto* arrows = platform->Window(edit->UpDown()->Handle());
  EXPECT_EQ(arrows->width, 16);       // the scroll-arrow width
  EXPECT_EQ(arrows->left, 49 - 16 - 5);
  EXPECT_EQ(arrows->top, 0);
  EXPECT_EQ(arrows->height, 21 - 5);
  const auto* area = platform->Control(edit->Handle());
  EXPECT_EQ(area->areaRight, 49 - 16 - 2);
  EXPECT_EQ(area->areaBottom, 21 + 1);
  EXPECT_TRUE(area->rightAligned);
  edit->SetBounds(10, 10, 80, 30);  // a resize lays them out again
  EXPECT_EQ(arrows->left, 80 - 16 - 5);
  EXPECT_EQ(arrows->height, 30 - 5);
}

}  // namespace
