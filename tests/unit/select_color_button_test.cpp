// The colour button: the press, the 100 ms pointer watch, the colour dialog on release and the
// click after it, and what is painted.
#include <gtest/gtest.h>

#include "controls/select_color_button.h"
#include "framework/dialog_form.h"
#include "tests/unit/headless_app.h"

namespace {

// Drives one colour button through window messages on the headless backend and checks it twice
// over: by its own state and by the backend's record of what was painted. A test places the
// pointer, sends the press, moves the backend's clock on where the pointer watch matters, and then
// sends the release. Dialogs are counted in platform->colorDialogs and clicks by the OnClick
// handler, so a test can tell whether a release counted. Pointer positions are relative to the
// button, 43 wide and 25 high here.
class SelectColorButtonTest : public HeadlessAppTest {
 protected:
  SelectColorButtonTest() : form(app.get(), "Colour", 200, 100), button(&form, form.Handle(), {182, 30, 43, 25}) {
    button.OnClick = [this](TObject*) { ++clicks; };
  }
  const HeadlessBackend::ControlRecord& Look() { return *platform->Control(button.Handle()); }
  void Mouse(uint32_t msg) { platform->Send(button.Handle(), msg); }

  // Declared before the button, because members are built in this order and the button's
  // constructor takes the form's address and handle.
  TDialogForm form;
  TSelectColorButton button;
  int clicks = 0;
};

TEST_F(SelectColorButtonTest, StartsYellowAndRaised) {
  TSelectColorButton plain(&form, form.Handle());
  EXPECT_EQ(plain.Width(), 90);
  EXPECT_EQ(plain.Height(), 25);
  EXPECT_EQ(plain.Color(), clYellow);
  EXPECT_EQ(Look().swatchColor, clYellow);
  EXPECT_FALSE(Look().sunken);
  EXPECT_FALSE(Look().tabStop);  // not for the keyboard
}

TEST_F(SelectColorButtonTest, ReleaseOpensTheDialogAndClicksWhetherConfirmedOrNot) {
  button.Options = cdFullOpen | cdAnyColor;
  platform->MoveCursor(button.Handle(), 10, 10);
  platform->AnswerColorDialog(clRed);
  Mouse(WM_LBUTTONDOWN_MSG);
  EXPECT_TRUE(Look().sunken);
  Mouse(WM_LBUTTONUP_MSG);
  EXPECT_EQ(button.Color(), clRed);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(Look().sunken);
  EXPECT_EQ(Look().swatchColor, clRed);
  ASSERT_EQ(platform->colorDialogs.size(), 1u);
  // The two options set at the top arrive combined in one flags value.
  EXPECT_EQ(platform->colorDialogs[0].flags, 0x102u);

  Mouse(WM_LBUTTONDBLCLK_MSG);  // a double-click press counts as a press
  Mouse(WM_LBUTTONUP_MSG);      // no answer: the user cancels
  EXPECT_EQ(button.Color(), clRed);
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(Look().sunken);
  EXPECT_EQ(platform->colorDialogs.size(), 2u);
}

TEST_F(SelectColorButtonTest, PointerWatchEndsThePressOnceThePointerHasLeft) {
  struct Case {
    const char* what;
    int x, y;            // where the pointer is when the watch looks
    bool stillDown;      // after the watch
  };
  const Case cases[] = {
      {"inside", 20, 12, true},
      {"on the right and lower edge pixel past the end", 43, 25, true},
      {"past the right edge", 44, 12, false},
      {"below", 20, 26, false},
      {"left", -1, 12, false},
      {"above", 20, -1, false},
  };
  // One button serves all the cases, so each starts with its counters cleared and the pointer back
  // inside before the press.
  for (const Case& c : cases) {
    clicks = 0;
    platform->colorDialogs.clear();
    platform->MoveCursor(button.Handle(), 5, 5);
    Mouse(WM_LBUTTONDOWN_MSG);
    platform->MoveCursor(button.Handle(), c.x, c.y);
    // One full watch period, so the watch has looked at the new position. With a width of 43, x =
    // 43 still keeps the press and x = 44 ends it.
    platform->Advance(100);
    EXPECT_EQ(button.Down(), c.stillDown) << c.what;
    EXPECT_EQ(Look().sunken, c.stillDown) << c.what;
    platform->MoveCursor(button.Handle(), 5, 5);  // coming back does not press again
    platform->Advance(100);
    Mouse(WM_LBUTTONUP_MSG);
    EXPECT_EQ(platform->colorDialogs.size(), c.stillDown ? 1u : 0u) << c.what;
    EXPECT_EQ(clicks, c.stillDown ? 1 : 0) << c.what;
  }
}

TEST_F(SelectColorButtonTest, OffAndBackWithinTheWatchStillOpensTheDialog) {
  platform->MoveCursor(button.Handle(), 5, 5);
  Mouse(WM_LBUTTONDOWN_MSG);
  platform->MoveCursor(button.Handle(), 100, 100);
  // The watch looks 100 ms after the press. The pointer is back at 60 ms, so that look finds it
  // inside and the excursion goes unnoticed.
  platform->Advance(60);
  platform->MoveCursor(button.Handle(), 5, 5);
  platform->Advance(60);
  Mouse(WM_LBUTTONUP_MSG);
  EXPECT_EQ(platform->colorDialogs.size(), 1u);
  EXPECT_EQ(clicks, 1);
}

TEST_F(SelectColorButtonTest, SettingTheSameColourDoesNotRepaint) {
  // Compared with a starting count, since the button may have been painted before this point.
  const int paints = Look().paints;
  button.SetColor(clYellow);
  EXPECT_EQ(Look().paints, paints);
  button.SetColor(clBlue);
  EXPECT_EQ(Look().paints, paints + 1);
  EXPECT_EQ(Look().swatchColor, clBlue);
}

}  // namespace
