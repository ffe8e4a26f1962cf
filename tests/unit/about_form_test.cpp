/*
 * Checks the About window against a headless backend that records windows, text controls, paints
 * and shell calls. The layout tests build a TAboutForm directly and compare the recorded bounds
 * with fixed values at 96 DPI and with scaled ones at several resolutions. The closing tests go
 * through ShowAboutDialog, which does not return while its modal loop runs: a callback queued with
 * OnNextModal beforehand plays the user's input and reaches the window through the global
 * AboutForm. What the backend recorded is examined once the call is back.
 */
#include "controls/about_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/show_about_form.h"
#include "framework/dpi.h"
#include "framework/version.h"
#include "tests/unit/headless_app.h"

namespace {

class AboutFormTest : public HeadlessAppTest {
 protected:
  // The folder of this path is the working folder that the closing tests expect for each link
  // opened.
  AboutFormTest() { platform->SetExecutablePath("C:\\Velmora\\Velmora.exe"); }

  // Reduces the recorded shell calls to their targets, in call order, so that a test can compare
  // them with a plain list; an empty list means that the shell was not asked for anything.
  std::vector<std::string> Opened() const {
    std::vector<std::string> targets;
    for (const auto& open : platform->shellOpens) targets.push_back(open.target);
    return targets;
  }
};

struct LabelCase {
  const char* name;
  // An owned string, because the version label's text is put together when the case is built; the
  // name and the font face are literals and can stay pointers.
  std::string caption;
  int left, top, width, height;
  const char* face;
  int points;  // 9 points are 12 pixels at 96 DPI, 8 about 11
  bool bold;
};

class AboutFormLabels : public AboutFormTest, public testing::WithParamInterface<LabelCase> {};

TEST_P(AboutFormLabels, SitWhereTheLayoutPutsThemAt96Dpi) {
  const LabelCase& c = GetParam();
  TAboutForm form(app.get());
  // The cast gives null both for a name that is not found and for a component of another type, so
  // the one assertion below covers both.
  auto* label = dynamic_cast<TPaintedLabel*>(form.FindComponent(c.name));
  ASSERT_NE(label, nullptr) << c.name;
  // One handle leads to two records: the window record holds the bounds, the text control record
  // the parent and the look.
  const HeadlessBackend::WindowRecord* window = platform->Window(label->Handle());
  const HeadlessBackend::TextControlRecord* shown = platform->TextControl(label->Handle());
  ASSERT_NE(window, nullptr);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->parent, form.Handle());
  EXPECT_EQ(shown->look.text, c.caption);
  EXPECT_EQ(window->left, c.left);
  EXPECT_EQ(window->top, c.top);
  EXPECT_EQ(window->width, c.width);
  EXPECT_EQ(window->height, c.height);
  EXPECT_EQ(shown->look.backColor, clBtnFace);
  EXPECT_EQ(shown->look.font.name, c.face);
  EXPECT_EQ(shown->look.font.size, c.points);
  EXPECT_EQ(shown->look.font.bold, c.bold);
  EXPECT_FALSE(shown->look.font.underline);
}

INSTANTIATE_TEST_SUITE_P(
    Layout, AboutFormLabels,
    testing::Values(
        LabelCase{"Label1", "Velmora", 66, 9, 55, 12, "ＭＳ Ｐゴシック", 9, true},
        LabelCase{"Label2", std::string("Ver ") + VELMORA_VERSION_TEXT, 90, 25, 49, 13, "MS Sans Serif", 9, true},
        LabelCase{"Label4", "HP", 8, 48, 18, 13, "MS Sans Serif", 9, true},
        LabelCase{"LightLabel1", kAboutHomePage, 32, 48, 163, 12, "ＭＳ Ｐゴシック", 9, false},
        LabelCase{"Label5", "E-Mail", 3, 66, 36, 13, "MS Sans Serif", 9, true},
        LabelCase{"LightLabel2", kAboutMailAddress, 46, 66, 108, 12, "ＭＳ Ｐゴシック", 9, false},
        LabelCase{"Label3", kAboutCopyright, 18, 84, 168, 13, "MS Sans Serif", 8, false}));

// At 125 %, 150 % and 200 % the window, each label, the icon and the button take their 96-DPI
// bounds scaled, and nothing overlaps or leaves the window; the fonts stay in points, which the
// backend sizes at the screen's resolution.
class AboutFormScaled : public AboutFormTest, public testing::WithParamInterface<int> {};

TEST_P(AboutFormScaled, BoundsScaleFromThe96DpiLayoutAndNothingOverlaps) {
  const int dpi = GetParam();
  // Set before the form is built, so the test covers a form created at this resolution, not a
  // change while it is open.
  platform->SetScreenDpi(dpi);
  TAboutForm form(app.get());
  const HeadlessBackend::WindowRecord* window = platform->Window(form.Handle());
  ASSERT_NE(window, nullptr);
  // At 192 DPI, for example, 204 by 133 becomes 408 by 266.
  EXPECT_EQ(window->width, ScaleForDpi(204, dpi));
  EXPECT_EQ(window->height, ScaleForDpi(133, dpi));

  struct Box {
    const char* name;
    int left, top, right, bottom;
  };
  std::vector<Box> boxes;
  // The elements of a braced list must share one type, hence the casts of the two links to their
  // base class.
  for (TPaintedLabel* label : {form.IconImage, form.Label1, form.Label2, form.Label4,
                               static_cast<TPaintedLabel*>(form.LightLabel1), form.Label5,
                               static_cast<TPaintedLabel*>(form.LightLabel2), form.Label3}) {
    const HeadlessBackend::WindowRecord* shown = platform->Window(label->Handle());
    ASSERT_NE(shown, nullptr);
    // The label's own properties stay in 96-DPI units while the record holds device pixels.
    // Comparing vectors makes a failure print all four numbers at once.
    EXPECT_EQ((std::vector<int>{shown->left, shown->top, shown->width, shown->height}),
              (std::vector<int>{ScaleForDpi(label->Left, dpi), ScaleForDpi(label->Top, dpi),
                                ScaleForDpi(label->Width, dpi), ScaleForDpi(label->Height, dpi)}))
        << label->Name();
    EXPECT_EQ(platform->TextControl(label->Handle())->look.font.size, label->Font.Size);
    boxes.push_back({label->Name().c_str(), shown->left, shown->top, shown->left + shown->width,
                     shown->top + shown->height});
  }
  boxes.push_back({"Button1", form.Button1->DeviceLeft(), form.Button1->DeviceTop(),
                   form.Button1->DeviceLeft() + form.Button1->DeviceWidth(),
                   form.Button1->DeviceTop() + form.Button1->DeviceHeight()});
  // The button's edges are 195 and 128 at 96 DPI. Position and size are scaled apart and then
  // added, as scaling the edge in one go can differ by a pixel: at 144 DPI the top and height come
  // to 154.5 and 37.5, each rounded by itself, whereas 128 gives exactly 192.
  EXPECT_EQ(boxes.back().right, ScaleForDpi(120, dpi) + ScaleForDpi(75, dpi));
  EXPECT_EQ(boxes.back().bottom, ScaleForDpi(103, dpi) + ScaleForDpi(25, dpi));
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Box& a = boxes[i];
    EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= window->width && a.bottom <= window->height)
        << a.name << " leaves the window";
    // Starting after i compares each pair once: nine boxes make 36 pairs.
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const Box& b = boxes[j];
      // Two boxes overlap only if they do so on both axes. The comparisons are strict because
      // right and bottom lie just outside the box: one that ends at 38 and one that starts at 38
      // merely touch.
      EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
          << a.name << " overlaps " << b.name << " at " << dpi << " DPI";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, AboutFormScaled, testing::Values(96, 120, 144, 192));

TEST_F(AboutFormTest, LabelsAreDrawnInTheirOwnWindowsOnly) {
  // Drawn by the window under them as well, a text wider than its label would show outside it.
  TAboutForm form(app.get());
  platform->Send(form.Handle(), WM_PAINT_MSG);
  const HeadlessBackend::WindowRecord* window = platform->Window(form.Handle());
  ASSERT_NE(window, nullptr);
  // Shows that the form did handle the paint message; without this, the empty text list below
  // could just mean that nothing was painted.
  EXPECT_EQ(window->paints, 1);
  // The message after the assertion is evaluated only when it fails, that is when the list has an
  // entry, so front() is not called on an empty one.
  EXPECT_TRUE(window->painted.empty()) << window->painted.size() << " texts, the first "
                                       << window->painted.front().text;
}

TEST_F(AboutFormTest, WindowIconButtonAndLinks) {
  TAboutForm form(app.get());
  EXPECT_EQ(form.Caption(), "バージョン情報");
  EXPECT_EQ(form.ClientWidth(), 204);
  EXPECT_EQ(form.ClientHeight(), 133);
  // Pins the version itself, so raising VELMORA_VERSION_TEXT means changing this literal too.
  EXPECT_EQ(std::string("Ver ") + VELMORA_VERSION_TEXT, "Ver 1.05");

  const HeadlessBackend::TextControlRecord* icon = platform->TextControl(form.IconImage->Handle());
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->look.applicationIcon);
  const HeadlessBackend::WindowRecord* iconWindow = platform->Window(form.IconImage->Handle());
  EXPECT_EQ((std::vector<int>{iconWindow->left, iconWindow->top, iconWindow->width, iconWindow->height}),
            (std::vector<int>{6, 7, 32, 32}));

  EXPECT_EQ(form.Button1->Caption(), "OK");
  EXPECT_EQ((std::vector<int>{form.Button1->Left(), form.Button1->Top(), form.Button1->Width(),
                              form.Button1->Height()}),
            (std::vector<int>{120, 103, 75, 25}));
  EXPECT_EQ(platform->Descendants(form.Handle()), std::vector<WindowHandle>{form.Button1->Handle()})
      << "OK is the only control in the tab order";

  struct Link {
    TLightLabel* label;
    TJumpType type;
    std::string jumpTo;
  };
  for (const Link& link : {Link{form.LightLabel1, jtHome, kAboutHomePage},
                           Link{form.LightLabel2, jtMail, kAboutMailAddress}}) {
    EXPECT_EQ(link.label->JumpType, link.type);
    EXPECT_EQ(link.label->JumpTo, link.jumpTo);
    EXPECT_EQ(link.label->JumpTo, link.label->Caption);
    EXPECT_EQ(link.label->Cursor, TCursor::HandPoint);
    EXPECT_EQ(link.label->DefaultFont().Color, clBlue);
    EXPECT_EQ(link.label->LightFont.Color, clYellow);
    EXPECT_TRUE(link.label->LightFont.Underline);
    EXPECT_EQ(link.label->LightFont.Name, "ＭＳ Ｐゴシック");
    EXPECT_EQ(link.label->ClickFont.Color, clRed);
    EXPECT_FALSE(link.label->ClickFont.Underline);
    // All three states share the button-face background, so a link shows hovering and pressing by
    // its font alone.
    for (TColor color : {link.label->LightColor, link.label->DefaultColor(), link.label->ClickColor})
      EXPECT_EQ(color, clBtnFace);
  }
}

// How the user closes the window, and what the shell is asked for on the way.
struct CloseCase {
  // Selects the action in the test body and, without its blanks, names the test.
  const char* how;
  // The exact targets expected, in order; empty where closing must not open anything.
  std::vector<std::string> opened;
};

class AboutFormCloses : public AboutFormTest, public testing::WithParamInterface<CloseCase> {};

// Plays one click: the pointer enters, presses at (4, 4) and releases at releaseX. Beyond the
// label's width it leaves before the release, as when the user drags off the link. With a link 108
// wide, 4 stays inside and 400 ends outside.
void ClickLink(HeadlessBackend* platform, TLightLabel* link, int releaseX) {
  platform->Send(link->Handle(), CM_POINTERENTER_MSG);
  platform->Send(link->Handle(), WM_LBUTTONDOWN_MSG, 0, MousePoint(4, 4));
  if (releaseX > link->Width) platform->Send(link->Handle(), CM_POINTERLEAVE_MSG);
  platform->Send(link->Handle(), WM_LBUTTONUP_MSG, 0, MousePoint(releaseX, 4));
}

TEST_P(AboutFormCloses, EndsTheModalLoopAndFreesTheWindow) {
  // Held as a std::string so that == below compares the characters, not the addresses of two
  // literals.
  const std::string how = GetParam().how;
  WindowHandle dialog = 0;
  bool focused = false;
  // Runs inside ShowAboutDialog, so it hands its findings out through the captured locals. A
  // failed ASSERT_NE leaves only this callback, not the test.
  platform->OnNextModal([&](WindowHandle shown) {
    dialog = shown;
    ASSERT_NE(AboutForm, nullptr);
    EXPECT_EQ(AboutForm->Handle(), shown);
    focused = AboutForm->Button1->Focused();
    if (how == "OK") platform->Click(AboutForm->Button1->Handle());
    if (how == "Enter") platform->PressKey(VK_RETURN_KEY);
    if (how == "Esc") platform->PressKey(VK_ESCAPE_KEY);
    if (how == "close box") platform->Send(shown, WM_CLOSE_MSG);
    if (how == "home page") ClickLink(platform, AboutForm->LightLabel1, 4);
    if (how == "mail") ClickLink(platform, AboutForm->LightLabel2, 4);
  });
  ShowAboutDialog();
  EXPECT_TRUE(focused) << "OK has the focus";
  // This holds for the links too: those cases send no closing input of their own, so following a
  // link has to end the modal loop.
  EXPECT_EQ(platform->modalsLeftOpen, 0) << how;
  EXPECT_EQ(AboutForm, nullptr);
  EXPECT_EQ(platform->Window(dialog), nullptr) << "freed once closed";
  EXPECT_EQ(Opened(), GetParam().opened);
  for (const auto& open : platform->shellOpens) EXPECT_EQ(open.workingFolder, "C:\\Velmora\\");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AboutFormCloses,
    testing::Values(CloseCase{"OK", {}}, CloseCase{"Enter", {}}, CloseCase{"Esc", {}},
                    CloseCase{"close box", {}},
                    CloseCase{"home page", {"https://velmora.org/"}},
                    CloseCase{"mail", {"mailto:dev@velmora.org"}}),
    [](const testing::TestParamInfo<CloseCase>& info) {
      // GoogleTest takes only letters, digits and underscores in these names, so "close box"
      // becomes "closebox".
      std::string name;
      for (char c : std::string(info.param.how))
        if (c != ' ') name += c;
      return name;
    });

TEST_F(AboutFormTest, ALinkReleasedOutsideOpensNothingAndLeavesTheWindowOpen) {
  platform->OnNextModal([&](WindowHandle) { ClickLink(platform, AboutForm->LightLabel2, 400); });
  ShowAboutDialog();
  // The callback does nothing more after the release, so a count of 1 shows that the click did not
  // end the loop.
  EXPECT_EQ(platform->modalsLeftOpen, 1) << "still open when the user stopped";
  EXPECT_TRUE(platform->shellOpens.empty());
}

TEST_F(AboutFormTest, EachShowingIsANewWindow) {
  std::vector<WindowHandle> dialogs;
  for (int i = 0; i < 2; ++i) {
    platform->OnNextModal([&](WindowHandle shown) {
      dialogs.push_back(shown);
      platform->PressKey(VK_RETURN_KEY);
    });
    ShowAboutDialog();
  }
  ASSERT_EQ(dialogs.size(), 2u);
  // The first window is gone before the second is made, so this also relies on the backend not
  // giving a freed handle out again.
  EXPECT_NE(dialogs[0], dialogs[1]);
  EXPECT_EQ(platform->Window(dialogs[0]), nullptr);
  EXPECT_EQ(platform->Window(dialogs[1]), nullptr);
}

}  // namespace
