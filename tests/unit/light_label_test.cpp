/*
 * Checks a label that changes colour and font under the pointer and opens a target when clicked.
 * Many tests send pointer messages straight to the label, without a window, and read back its look
 * and events, while the headless platform records the shell calls. State carries over from one
 * message to the next, so a script's meaning depends on what was played before it in the same
 * test. One test follows the same looks through a real control record of the backend, and the last
 * cases cover the helper that cuts a path down to its folder.
 */
#include "controls/light_label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/form.h"
#include "framework/shell.h"
#include "tests/unit/headless_app.h"

namespace {

// The three looks told apart by background: default clBtnFace, light clWhite, click clGray.
enum class Look { Default, Light, Click };

const char* Name(Look look) {
  return look == Look::Default ? "default" : look == Look::Light ? "light" : "click";
}

class LightLabelTest : public HeadlessAppTest {
 protected:
  LightLabelTest() {
    platform->SetExecutablePath("C:\\Programs\\Velmora\\Velmora.exe");
    label = new TLightLabel(app.get());
    label->Caption = "https://velmora.org/";
    label->Width = 100;
    label->Height = 12;
    label->LightColor = clWhite;
    label->ClickColor = clGray;
  }

  // Plays a script of pointer events on the label:
  //   E enter, L leave, D/U left button down/up over the label, u left button up outside,
  //   R/r right button down/up over the label.
  void Play(const std::string& script) {
    for (char step : script) {
      TMessage m;
      m.LParam = MousePoint(5, 5);
      switch (step) {
        case 'E': m.Msg = CM_POINTERENTER_MSG; break;
        case 'L': m.Msg = CM_POINTERLEAVE_MSG; break;
        case 'D': m.Msg = WM_LBUTTONDOWN_MSG; break;
        case 'U': m.Msg = WM_LBUTTONUP_MSG; break;
        // 150, -3 lies outside the 100 by 12 label on both axes. The message is the same as for U,
        // so the position alone tells the label where the button went up.
        case 'u': m.Msg = WM_LBUTTONUP_MSG; m.LParam = MousePoint(150, -3); break;
        case 'R': m.Msg = WM_RBUTTONDOWN_MSG; break;
        case 'r': m.Msg = WM_RBUTTONUP_MSG; break;
        default: FAIL() << "unknown step " << step;
      }
      EXPECT_TRUE(label->HandlePointerMessage(m));
    }
  }

  // The background picks the look and the font is then checked against it, so a label caught
  // between two looks fails here, whichever test asked. Called from inside an event handler, it
  // gives the look at that moment.
  Look Shown() const {
    if (label->Color == clWhite) {
      EXPECT_EQ(label->Font, label->LightFont);
      return Look::Light;
    }
    if (label->Color == clGray) {
      EXPECT_EQ(label->Font, label->ClickFont);
      return Look::Click;
    }
    EXPECT_EQ(label->Color, label->DefaultColor());
    EXPECT_EQ(label->Font, label->DefaultFont());
    return Look::Default;
  }

  std::vector<std::string> Opened() const {
    std::vector<std::string> targets;
    for (const auto& open : platform->shellOpens) targets.push_back(open.target);
    return targets;
  }

  TLightLabel* label;
};

TEST_F(LightLabelTest, NewLabelShowsTheDefaultLookAndEachLookItsFont) {
  EXPECT_EQ(Shown(), Look::Default);
  EXPECT_EQ(label->Color, clBtnFace);
  EXPECT_EQ(label->Font.Color, clBlue);
  EXPECT_FALSE(label->Font.Underline);
  EXPECT_EQ(label->LightFont.Color, clBlue);
  EXPECT_TRUE(label->LightFont.Underline);
  EXPECT_EQ(label->ClickFont.Color, clRed);
  EXPECT_FALSE(label->ClickFont.Underline);

  // The light font is the toolkit's default, not a copy of the label's: a label given another
  // face still lights up in the default face.
  TFont japanese = label->DefaultFont();
  japanese.Name = "ＭＳ Ｐゴシック";
  label->SetDefaultFont(japanese);
  EXPECT_EQ(label->Font.Name, "ＭＳ Ｐゴシック");
  Play("E");
  EXPECT_EQ(label->Font.Name, TFont().Name);
  EXPECT_TRUE(label->Font.Underline);
  Play("D");
  EXPECT_EQ(label->Font.Color, clRed);
}

struct LookCase {
  const char* script;
  bool lightEnabled, defaultEnabled, clickEnabled;
  Look shown;
  bool hover;
};

class LightLabelLooks : public LightLabelTest, public testing::WithParamInterface<LookCase> {};

TEST_P(LightLabelLooks, FollowThePointerAndTheFlags) {
  const LookCase& c = GetParam();
  label->LightEnabled = c.lightEnabled;
  label->DefaultEnabled = c.defaultEnabled;
  label->ClickEnabled = c.clickEnabled;
  Play(c.script);
  EXPECT_EQ(Name(Shown()), std::string(Name(c.shown))) << c.script;
  EXPECT_EQ(label->Hover(), c.hover);
}

// Take EDL and EDLu with the default look off: E shows light, D shows click, and L would show
// default but is skipped, so click stays. The release in EDLu ignores the flags and goes by the
// pointer, which is outside, so default appears after all. In EDU with the light look off, the
// same rule brings up the light look that E had skipped.
INSTANTIATE_TEST_SUITE_P(
    Scripts, LightLabelLooks,
    testing::Values(
        LookCase{"", true, true, true, Look::Default, false},
        LookCase{"E", true, true, true, Look::Light, true},
        LookCase{"EL", true, true, true, Look::Default, false},
        LookCase{"ED", true, true, true, Look::Click, true},
        LookCase{"EDU", true, true, true, Look::Light, true},
        LookCase{"ER", true, true, true, Look::Click, true},
        LookCase{"ERr", true, true, true, Look::Light, true},
        // Pressed, moved off, released outside: the leave and the release both show default.
        LookCase{"EDL", true, true, true, Look::Default, false},
        LookCase{"EDLu", true, true, true, Look::Default, false},
        // Disabled looks are skipped and the label keeps what it had...
        LookCase{"E", false, true, true, Look::Default, true},
        LookCase{"EL", true, false, true, Look::Light, false},
        LookCase{"ED", true, true, false, Look::Light, true},
        // ...but a release always shows the look of the pointer's place.
        LookCase{"EDU", false, true, true, Look::Light, true},
        LookCase{"EDLu", true, false, true, Look::Default, false},
        LookCase{"EDL", true, false, true, Look::Click, false}));

struct JumpCase {
  TJumpType type;
  const char* jumpTo;
  const char* caption;
  std::vector<std::string> opened;
};

class LightLabelJumps : public LightLabelTest, public testing::WithParamInterface<JumpCase> {};

TEST_P(LightLabelJumps, OpenTheTargetBeforeOnClick) {
  const JumpCase& c = GetParam();
  label->JumpType = c.type;
  label->JumpTo = c.jumpTo;
  label->Caption = c.caption;
  int clicks = 0;
  // The check inside the handler is what proves the order: by then the recorded targets must be
  // complete. The one after Play shows that nothing more is opened once OnClick has returned.
  label->OnClick = [&](TObject* sender) {
    EXPECT_EQ(sender, label);
    EXPECT_EQ(Opened(), c.opened) << "the target is opened before OnClick";
    ++clicks;
  };
  Play("EDU");
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Opened(), c.opened);
  for (const auto& open : platform->shellOpens)
    EXPECT_EQ(open.workingFolder, "C:\\Programs\\Velmora\\");
}

INSTANTIATE_TEST_SUITE_P(
    Table, LightLabelJumps,
    testing::Values(
        JumpCase{jtNone, "https://velmora.org/", "caption", {}},
        JumpCase{jtCust, "https://velmora.org/", "caption", {"https://velmora.org/"}},
        JumpCase{jtHome, "https://velmora.org/", "caption", {"https://velmora.org/"}},
        JumpCase{jtMail, "dev@velmora.org", "caption", {"mailto:dev@velmora.org"}},
        // No check of what JumpTo holds: a second prefix goes on.
        JumpCase{jtMail, "mailto:a@b", "caption", {"mailto:mailto:a@b"}},
        JumpCase{jtFile, "C:\\Velmora\\readme.txt", "caption", {"file:///C:\\Velmora\\readme.txt"}},
        JumpCase{jtCust, "", "caption", {}},
        JumpCase{jtHome, "", "caption", {}},
        JumpCase{jtMail, "", "caption", {}},
        JumpCase{jtFile, "", "caption", {}},
        JumpCase{jtCaption, "", "https://velmora.org/", {"https://velmora.org/"}},
        JumpCase{jtCaption, "ignored", "https://velmora.org/", {"https://velmora.org/"}},
        JumpCase{jtCaption, "ignored", "", {}}));

TEST_F(LightLabelTest, OnlyALeftPressAndReleaseOnTheLabelClicks) {
  label->JumpType = jtHome;
  label->JumpTo = "https://velmora.org/";
  int clicks = 0;
  label->OnClick = [&](TObject*) { ++clicks; };
  Play("EDLu");  // pressed, moved off, released outside
  Play("ERr");   // right button
  // The scripts share one label, so this also shows that the earlier ones left no press behind:
  // the lone U must not complete the press of EDLu.
  Play("EU");    // a release without a press
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(platform->shellOpens.empty());
  // Leaving does not cancel a press; what counts is that it began on the label and that the
  // release is over it.
  Play("D");  // pressed; moved off and back while held
  Play("LE");
  Play("U");
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Opened(), std::vector<std::string>{"https://velmora.org/"});
}

TEST_F(LightLabelTest, EventsComeAfterTheirLookButMouseDownBeforeTheClickLook) {
  std::vector<std::string> seen;
  label->OnMouseEnter = [&](TObject*) { seen.push_back(std::string("enter:") + Name(Shown())); };
  label->OnMouseLeave = [&](TObject*) { seen.push_back(std::string("leave:") + Name(Shown())); };
  label->OnMouseDown = [&](TObject*, TMouseButton button, int x, int y) {
    EXPECT_EQ(button, TMouseButton::Left);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);
    seen.push_back(std::string("down:") + Name(Shown()));
  };
  label->OnMouseUp = [&](TObject*, TMouseButton, int, int) {
    seen.push_back(std::string("up:") + Name(Shown()));
  };
  label->OnClick = [&](TObject*) { seen.push_back(std::string("click:") + Name(Shown())); };
  Play("EDUL");
  // On the press, OnMouseDown comes while the light look still shows. On the release, OnMouseUp
  // still finds the click look, then the light look returns, and OnClick comes after it. A handler
  // that reads the label's colours depends on this order.
  EXPECT_EQ(seen, (std::vector<std::string>{"enter:light", "down:light", "up:click",
                                            "click:light", "leave:default"}));
}

TEST_F(LightLabelTest, DefaultLookChangesShowAtOnceOnlyWhenDefaultEnabled) {
  label->SetDefaultColor(clYellow);
  EXPECT_EQ(label->Color, clYellow);
  TFont bold = label->DefaultFont();
  bold.Bold = true;
  label->SetDefaultFont(bold);
  EXPECT_TRUE(label->Font.Bold);
  EXPECT_EQ(label->Color, clYellow);

  label->SetDefaultColor(clBtnFace);
  label->DefaultEnabled = false;
  // The new colour is stored but not shown, so clBtnFace stays visible and clAqua waits until the
  // default look is next applied.
  label->SetDefaultColor(clAqua);
  EXPECT_EQ(label->Color, clBtnFace) << "nothing visible changes";
  // E turns the label white; L is skipped with DefaultEnabled off, so white remains. The release
  // outside in the next script applies the default look despite the flag and takes the stored
  // clAqua.
  Play("EL");
  EXPECT_EQ(label->Color, clWhite) << "leaving does not show it either";
  Play("EDLu");
  EXPECT_EQ(label->Color, clAqua) << "a release outside does";
}

TEST_F(LightLabelTest, OnAWindowTheBackendShowsEachLookAndDeliversThePointer) {
  // The resolution is set before the window is created, so the label's measures are scaled by 1.5
  // on the way; 163 becomes 244.5 and is rounded up to 245.
  platform->SetScreenDpi(144);
  label->Left = 32;
  label->Top = 48;
  label->Width = 163;
  label->Cursor = TCursor::HandPoint;
  label->JumpType = jtMail;
  label->JumpTo = "dev@velmora.org";
  TForm form(app.get());
  label->CreateWindowOn(form.Handle());
  const WindowHandle control = label->Handle();
  ASSERT_NE(control, 0u);
  const HeadlessBackend::WindowRecord* window = platform->Window(control);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->visible);
  EXPECT_EQ(window->left, 48);  // 32, 48, 163 and 12 at 150 %
  EXPECT_EQ(window->top, 72);
  EXPECT_EQ(window->width, 245);
  EXPECT_EQ(window->height, 18);
  const HeadlessBackend::TextControlRecord* shown = platform->TextControl(control);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->parent, form.Handle());
  EXPECT_EQ(shown->look.text, "https://velmora.org/");
  EXPECT_TRUE(shown->look.handCursor);
  EXPECT_EQ(shown->look.backColor, clBtnFace);
  EXPECT_EQ(shown->look.font.color, clBlue);
  EXPECT_FALSE(shown->look.font.underline);

  // From here the test sets no colour or font itself: each message travels through the backend to
  // the label, and the label's new look has to travel back into the record.
  platform->Send(control, CM_POINTERENTER_MSG);
  EXPECT_TRUE(shown->look.font.underline);
  EXPECT_EQ(shown->look.backColor, clWhite);
  platform->Send(control, WM_LBUTTONDOWN_MSG, 0, MousePoint(3, 3));
  EXPECT_EQ(shown->look.font.color, clRed);
  platform->Send(control, WM_LBUTTONUP_MSG, 0, MousePoint(3, 3));
  EXPECT_EQ(Opened(), std::vector<std::string>{"mailto:dev@velmora.org"});
  platform->Send(control, CM_POINTERLEAVE_MSG);
  EXPECT_EQ(shown->look.font.color, clBlue);
  EXPECT_FALSE(shown->look.font.underline);

  // `window` and `shown` point at records of this control, so after the delete the test asks again
  // by handle and touches neither. The label goes before the application that owns it.
  delete label;
  EXPECT_EQ(platform->Window(control), nullptr) << "the label's window goes with it";
}

struct FolderCase {
  const char* path;
  const char* folder;
};

class ShellFolderOf : public testing::TestWithParam<FolderCase> {};

TEST_P(ShellFolderOf, KeepsTheTrailingSeparator) {
  EXPECT_EQ(FolderOf(GetParam().path), GetParam().folder);
}

// The cut falls after the last backslash, slash or drive colon, so C:Velmora.exe gives C: and a
// bare file name gives an empty folder.
INSTANTIATE_TEST_SUITE_P(Paths, ShellFolderOf,
                         testing::Values(FolderCase{"C:\\Programs\\Velmora\\Velmora.exe", "C:\\Programs\\Velmora\\"},
                                         FolderCase{"C:\\Velmora.exe", "C:\\"},
                                         FolderCase{"C:Velmora.exe", "C:"},
                                         FolderCase{"/opt/velmora/Velmora.exe", "/opt/velmora/"},
                                         FolderCase{"Velmora.exe", ""}));

}  // namespace
