// Modal dialogs and the standard controls on the headless backend: frame and placement, the
// modal loop, keyboard navigation, and what each control reports.
#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/dialog_form.h"
#include "framework/dpi.h"
#include "framework/timer.h"
#include "tests/unit/headless_app.h"

namespace {

// Tests run against the headless backend, so input is scripted: a handler given to OnNextModal is
// run by the next ShowModal, and it must end the dialog itself, by a click, a close message or a
// ModalResult. What holds only while the dialog is open is recorded or checked inside that
// handler. Tests that never call ShowModal drive the controls directly through the backend.
class DialogTest : public HeadlessAppTest {
 protected:
  // A dialog with a panel holding a check box, then OK and Cancel buttons.
  struct Sample {
    // The form owns the four controls, so deleting it frees them and leaves the other pointers
    // here dangling. Each test deletes only the form, and does so last.
    TDialogForm* form;
    TPanel* panel;
    TCheckBox* check;
    TButton* ok;
    TButton* cancel;
  };
  // Creation order matters, because it is the Tab order: check box, OK, Cancel. The check box
  // belongs to the form but has the panel as its parent window, so hiding the panel affects it
  // too. Default and Cancel are left for the tests to set.
  Sample Make() {
    auto* form = new TDialogForm(app.get(), "Sample", 200, 100);
    auto* panel = new TPanel(form, form->Handle(), {0, 0, 200, 60});
    auto* check = new TCheckBox(form, panel->Handle(), {8, 8, 100, 17}, "Check");
    auto* ok = new TButton(form, form->Handle(), {40, 70, 75, 25}, "OK");
    auto* cancel = new TButton(form, form->Handle(), {120, 70, 75, 25}, "Cancel");
    ok->ModalResult = mrOk;
    cancel->ModalResult = mrCancel;
    return {form, panel, check, ok, cancel};
  }
};

TEST_F(DialogTest, DialogIsFramedCentredAndScaledToTheScreen) {
  struct Case {
    int dpi, width, height;
  };
  // Sizes round to the nearest pixel, halves upwards: at 120 DPI 373 gives 466.25, so 466, and 158
  // gives 197.5, so 198; at 144 DPI 373 gives 559.5, so 560.
  for (Case c : {Case{96, 373, 158}, Case{120, 466, 198}, Case{144, 560, 237}}) {
    // Set before the form is constructed, because its size is checked straight afterwards, with no
    // move to another monitor in between.
    platform->SetScreenDpi(c.dpi);
    TDialogForm form(app.get(), "設定", 373, 158);
    const auto* w = platform->Window(form.Handle());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->dialog);
    EXPECT_EQ(w->caption, "設定");
    EXPECT_EQ(w->width, c.width) << c.dpi;
    EXPECT_EQ(w->height, c.height) << c.dpi;
    // The halves are cut down by integer division: at 96 DPI (1024 - 373) / 2 is 325 and (768 -
    // 158) / 2 is 305.
    EXPECT_EQ(w->left, (1024 - c.width) / 2);
    EXPECT_EQ(w->top, (768 - c.height) / 2);
    // Declared after the form, so it is destroyed first, while its owner still exists.
    TButton button(&form, form.Handle(), {200, 128, 75, 25}, "OK");
    const auto* b = platform->Window(button.Handle());
    EXPECT_EQ(b->left, ScaleForDpi(200, c.dpi));
    EXPECT_EQ(b->width, ScaleForDpi(75, c.dpi));
    EXPECT_EQ(button.Width(), 75);  // the program keeps working in 96-DPI units
  }
}

TEST_F(DialogTest, ModalLoopDisablesTheOtherWindowsAndEndsWithTheButtonsResult) {
  TForm* owner = CreateForm<TForm>();
  Sample s = Make();
  bool ownerDisabled = false, visible = false;
  // Registered before ShowModal, which returns only once the dialog has ended. The owner is
  // enabled again by then, so its disabled state has to be captured in here.
  platform->OnNextModal([&](WindowHandle dialog) {
    EXPECT_EQ(dialog, s.form->Handle());
    ownerDisabled = !platform->WindowEnabled(owner->Handle());
    visible = platform->Window(dialog)->visible;
    platform->Click(s.ok->Handle());
  });
  EXPECT_EQ(s.form->ShowModal(), mrOk);
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(visible);
  EXPECT_TRUE(platform->WindowEnabled(owner->Handle()));
  // Closing only hides the form: its window can still be looked up, and the form can be shown
  // again until it is deleted.
  EXPECT_FALSE(platform->Window(s.form->Handle())->visible);
  EXPECT_EQ(platform->modalsLeftOpen, 0);
  delete s.form;
}

TEST_F(DialogTest, CloseBoxEndsWithCancelUnlessRefused) {
  Sample s = Make();
  platform->OnNextModal([&](WindowHandle dialog) { platform->Send(dialog, WM_CLOSE_MSG); });
  EXPECT_EQ(s.form->ShowModal(), mrCancel);
  EXPECT_EQ(platform->modalsLeftOpen, 0);

  int asked = 0;
  // The first request makes asked 1, and 1 > 1 refuses it; any later one is allowed, so a query
  // raised by the OK click would not hold the dialog open.
  s.form->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++asked > 1; };
  platform->OnNextModal([&](WindowHandle dialog) {
    platform->Send(dialog, WM_CLOSE_MSG);
    // The same form has already ended once with mrCancel, so this also shows that the earlier
    // result does not linger into a second showing.
    EXPECT_EQ(s.form->ModalResult, mrNone);  // refused: still open
    platform->Click(s.ok->Handle());
  });
  EXPECT_EQ(s.form->ShowModal(), mrOk);
  delete s.form;
}

TEST_F(DialogTest, TimersKeepRunningWhileTheDialogIsOpen) {
  TForm* owner = CreateForm<TForm>();
  TTimer timer(owner);
  timer.SetInterval(1000);
  int ticks = 0;
  timer.SetOnTimer([&](TObject*) { ++ticks; });
  Sample s = Make();
  platform->OnNextModal([&](WindowHandle) {
    // With an interval of 1000, ticks fall due at 1000, 2000 and 3000; the one at the very end of
    // the span counts, giving 3.
    platform->Advance(3000);
    platform->Click(s.cancel->Handle());
  });
  EXPECT_EQ(s.form->ShowModal(), mrCancel);
  EXPECT_EQ(ticks, 3);
  delete s.form;
}

TEST_F(DialogTest, TabMovesThroughVisibleEnabledControlsInCreationOrder) {
  Sample s = Make();
  // Both extra buttons are created after Cancel, so they lie between it and the wrap back to the
  // check box, in either direction.
  auto* hidden = new TButton(s.form, s.form->Handle(), {0, 0, 10, 10}, "Hidden");
  hidden->SetVisible(false);
  auto* disabled = new TButton(s.form, s.form->Handle(), {0, 0, 10, 10}, "Disabled");
  disabled->SetEnabled(false);
  s.check->SetFocus();
  platform->PressKey(VK_TAB_KEY);
  EXPECT_TRUE(s.ok->Focused());
  platform->PressKey(VK_TAB_KEY);
  EXPECT_TRUE(s.cancel->Focused());
  platform->PressKey(VK_TAB_KEY);  // wraps round, past the hidden and disabled buttons
  EXPECT_TRUE(s.check->Focused());
  // The second argument reverses the direction: from the check box the focus wraps backwards over
  // the two unreachable buttons to Cancel.
  platform->PressKey(VK_TAB_KEY, true);
  EXPECT_TRUE(s.cancel->Focused());
  s.panel->SetVisible(false);  // a control in a hidden container is out of reach
  platform->PressKey(VK_TAB_KEY);
  EXPECT_TRUE(s.ok->Focused());
  // Two steps, OK to Cancel and back to OK, show that only those two remain; a reachable check box
  // would have taken the second.
  platform->PressKey(VK_TAB_KEY);
  platform->PressKey(VK_TAB_KEY);
  EXPECT_TRUE(s.ok->Focused());
  delete s.form;
}

TEST_F(DialogTest, EnterPressesTheFocusedOrDefaultButtonAndEscTheCancelButton) {
  struct Case {
    const char* what;
    bool okDefault, cancelIsCancel;
    // Index into the focus array built in the loop below, so the two orders must match.
    int focus;  // 0 check box, 1 OK, 2 Cancel
    uint8_t key;
    int expected;  // mrNone: the key does nothing
  };
  const Case cases[] = {
      {"Enter on a check box presses the default button", true, true, 0, VK_RETURN_KEY, mrOk},
      {"Enter on a button presses that button", true, true, 2, VK_RETURN_KEY, mrCancel},
      {"Enter without a default button does nothing", false, true, 0, VK_RETURN_KEY, mrNone},
      {"Esc presses the cancel button", true, true, 1, VK_ESCAPE_KEY, mrCancel},
      {"Esc without a cancel button does nothing", true, false, 1, VK_ESCAPE_KEY, mrNone},
      {"Space presses the focused button", false, false, 1, VK_SPACE_KEY, mrOk},
  };
  for (const Case& c : cases) {
    Sample s = Make();
    s.ok->Default = c.okDefault;
    s.cancel->Cancel = c.cancelIsCancel;
    TWinControl* focus[] = {s.check, s.ok, s.cancel};
    platform->OnNextModal([&](WindowHandle) {
      focus[c.focus]->SetFocus();
      platform->PressKey(c.key);
      EXPECT_EQ(s.form->ModalResult, c.expected) << c.what;
      // Where the key does nothing the dialog would stay open, so any result other than mrNone is
      // set to end the loop. This comes after the check, which needs the untouched value.
      if (s.form->ModalResult == mrNone) s.form->ModalResult = -1;
    });
    s.form->ShowModal();
    delete s.form;
  }
}

TEST_F(DialogTest, ErrorInAClickHandlerIsShownAndTheDialogStaysOpen) {
  Sample s = Make();
  // Without a result of its own the button only runs its handler, so the click cannot close the
  // dialog by itself.
  s.ok->ModalResult = mrNone;
  s.ok->OnClick = [](TObject*) { throw std::runtime_error("Broken"); };
  platform->OnNextModal([&](WindowHandle) {
    platform->Click(s.ok->Handle());
    EXPECT_EQ(s.form->ModalResult, mrNone);
    platform->Click(s.cancel->Handle());
  });
  EXPECT_EQ(s.form->ShowModal(), mrCancel);
  ASSERT_EQ(platform->messageBoxes.size(), 1u);
  // The message box adds a full stop to the exception's text.
  EXPECT_EQ(platform->messageBoxes[0].text, "Broken.");
  delete s.form;
}

TEST_F(DialogTest, FreeingTheDialogFreesEveryControlWindow) {
  Sample s = Make();
  // Panel, check box and two buttons; the form's own window is not counted. The check box inside
  // the panel must go as well.
  EXPECT_EQ(platform->LiveControls(), 4u);
  delete s.form;
  EXPECT_EQ(platform->LiveControls(), 0u);
}

TEST_F(DialogTest, CheckBoxTogglesOnClickAndSpaceAndReportsIt) {
  Sample s = Make();
  int clicks = 0;
  s.check->OnClick = [&](TObject*) { ++clicks; };
  platform->Click(s.check->Handle());
  EXPECT_TRUE(s.check->Checked());
  s.check->SetFocus();
  platform->PressKey(VK_SPACE_KEY);
  EXPECT_FALSE(s.check->Checked());
  EXPECT_EQ(clicks, 2);
  // The box is unticked at this point, so this is a real change of state, and the unchanged count
  // is not merely due to nothing having happened.
  s.check->SetChecked(true);  // by program: no report
  EXPECT_EQ(clicks, 2);
  delete s.form;
}

TEST_F(DialogTest, TrackBarKeepsItsPositionInRangeAndReportsEveryChange) {
  TDialogForm form(app.get(), "T", 100, 100);
  TTrackBar bar(&form, form.Handle(), {0, 0, 150, 41}, 20, 2);
  std::vector<int> reported;
  // Unlike the check box and the combo box, the track bar also reports changes made by the
  // program. The handler reads the position back, so it must already be updated when the report
  // comes.
  bar.OnChange = [&](TObject*) { reported.push_back(bar.Position()); };
  bar.SetMax(128);
  bar.SetPosition(99999);  // brought to the maximum
  bar.SetPosition(128);    // no change, no report
  bar.SetPosition(-5);
  platform->ScrollTo(bar.Handle(), 0);  // the user: reported even where it began
  bar.SetFocus();
  platform->PressKey(VK_RIGHT_KEY);
  bar.SetMax(0);  // a shrinking range takes the position along
  // In order: 99999 cut to 128, -5 raised to 0, the user's scroll to 0, the Right key to 1, and
  // the shrunken range back to 0. The first SetMax and the repeated 128 add nothing.
  EXPECT_EQ(reported, (std::vector<int>{128, 0, 0, 1, 0}));
  EXPECT_EQ(platform->Control(bar.Handle())->pageSize, 2);
  EXPECT_EQ(platform->Control(bar.Handle())->thumbLength, 20);
}

TEST_F(DialogTest, ComboReportsOnlyThePicksOfTheUser) {
  TDialogForm form(app.get(), "C", 100, 100);
  TComboBox combo(&form, form.Handle(), {0, 0, 169, 20});
  for (const char* item : {"a", "b", "c"}) combo.AddItem(item);
  int changes = 0;
  combo.OnChange = [&](TObject*) { ++changes; };
  // Adding items selects none of them: the index stays -1 and the text empty until something is
  // chosen.
  EXPECT_EQ(combo.ItemIndex(), -1);
  EXPECT_EQ(combo.Text(), "");
  combo.SetItemIndex(0);
  EXPECT_EQ(changes, 0);
  platform->Pick(combo.Handle(), 2);
  EXPECT_EQ(combo.Text(), "c");
  combo.SetFocus();
  platform->PressKey(VK_UP_KEY);
  EXPECT_EQ(combo.Text(), "b");
  // One for the pick of "c" and one for the Up key to "b"; SetItemIndex added none.
  EXPECT_EQ(changes, 2);
}

TEST_F(DialogTest, TreeReportsSelectionChangesAndArrowsFollowExpandedItems) {
  TDialogForm form(app.get(), "T", 100, 100);
  TTreeView tree(&form, form.Handle(), {0, 0, 123, 107});
  TreeItem root = tree.AddChild(0, "root");
  TreeItem a = tree.AddChild(root, "a");
  TreeItem b = tree.AddChild(root, "b");
  std::vector<std::string> seen;
  // Reads the selection during the report, so the tree must have moved it before calling the
  // handler.
  tree.OnChange = [&](TObject*) { seen.push_back(tree.ItemText(tree.Selected())); };
  tree.Select(root);
  tree.SetFocus();
  platform->PressKey(VK_DOWN_KEY);  // collapsed: nothing below the root shows
  tree.Expand(root);
  platform->PressKey(VK_DOWN_KEY);
  platform->PressKey(VK_DOWN_KEY);
  platform->PressKey(VK_DOWN_KEY);  // at the last item
  EXPECT_EQ(tree.Selected(), b);
  // Selecting by program is reported too, hence "root". The Down keys on the collapsed root and at
  // the last item change nothing and leave no entry.
  EXPECT_EQ(seen, (std::vector<std::string>{"root", "a", "b"}));
  (void)a;
}

TEST_F(DialogTest, HotKeyEntryRefusesCombinationsWithoutAModifierOrWithShiftAlone) {
  TDialogForm form(app.get(), "H", 100, 100);
  THotKey hotKey(&form, form.Handle(), {143, 25, 87, 18});
  EXPECT_EQ(hotKey.HotKey(), 0);
  struct Case {
    TShortCut typed, held;
  };
  // Shift is accepted only together with another modifier. The two refused entries come first,
  // while nothing is held, so this does not tell whether a refusal would keep or clear an earlier
  // combination.
  for (Case c : {Case{'W', 0}, Case{scShift | 'W', 0}, Case{scCtrl | 'W', scCtrl | 'W'},
                 Case{scShift | scAlt | 0x70, scShift | scAlt | 0x70}}) {
    platform->EnterShortCut(hotKey.Handle(), c.typed);
    EXPECT_EQ(hotKey.HotKey(), c.held) << c.typed;
  }
  hotKey.SetHotKey(scCtrl | scAlt | 'W');
  EXPECT_EQ(hotKey.HotKey(), scCtrl | scAlt | 'W');
}

}  // namespace
