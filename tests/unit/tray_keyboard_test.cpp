// The tray icon under the current notification protocol: the keyboard reaches it (Space or
// Enter, the menu key or Shift+F10) and does what the mouse does, while the mouse's own clicks,
// which the shell now follows with a selection or a menu request, do what they always did.
#include <string>
#include <vector>

#include "tests/unit/main_form_fixture.h"

namespace {

using Action = HeadlessBackend::TrayAction;

// --- the icon component ------------------------------------------------------------------------

class TrayKeyboardComponentTest : public HeadlessAppTest {
 protected:
  std::unique_ptr<TCoolTrayIcon> NewTray() {
    auto tray = std::make_unique<TCoolTrayIcon>(nullptr);
    tray->Icon().SetHandle(platform->CopyApplicationIcon());
    tray->SetIconVisible(true);
    tray->OnClick = [this](TObject*) { log.push_back("click"); };
    tray->OnDblClick = [this](TObject*) { log.push_back("double"); };
    tray->OnMouseDown = [this](TObject*, TMouseButton button, int x, int y) {
      if (button == TMouseButton::Right) log.push_back("right " + At(x, y));
    };
    tray->OnKeySelect = [this](TObject*, int x, int y) { log.push_back("key " + At(x, y)); };
    return tray;
  }
  static std::string At(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
  std::vector<std::string> log;
};

TEST_F(TrayKeyboardComponentTest, ShellSequencesReachOneHandlerEach) {
  using M = TrayMouse;
  struct Case {
    const char* name;
    std::vector<TrayMouse> events;  // all at (7, 9)
    std::vector<std::string> expected;
    int focusReturns;
  } cases[] = {
      {"click, then its selection", {M::LeftDown, M::LeftUp, M::Select}, {"click"}, 0},
      {"double click with both selections",
       {M::LeftDown, M::LeftUp, M::Select, M::LeftDoubleClick, M::LeftUp, M::Select},
       {"click", "double"}, 0},
      {"pointer moving before the selection", {M::LeftDown, M::LeftUp, M::Move, M::Select},
       {"click"}, 0},
      {"right click, then its menu request", {M::RightDown, M::RightUp, M::ContextMenu},
       {"right 7,9"}, 0},
      {"Space or Enter", {M::KeySelect}, {"key 7,9"}, 0},
      {"Enter twice", {M::KeySelect, M::KeySelect}, {"key 7,9", "key 7,9"}, 0},
      {"Enter on the icon under the pointer", {M::Select}, {"key 7,9"}, 0},
      {"menu key", {M::ContextMenu}, {"right 7,9"}, 1},
      // A click's selection that never came does not swallow the keyboard's.
      {"click without its selection, then the menu key and Enter",
       {M::LeftDown, M::LeftUp, M::ContextMenu, M::Select}, {"click", "right 7,9", "key 7,9"}, 1},
      {"right click without its request, then the menu key",
       {M::RightDown, M::RightUp, M::LeftDown, M::ContextMenu}, {"right 7,9", "right 7,9"}, 1},
  };
  for (const Case& c : cases) {
    log.clear();
    auto tray = NewTray();
    for (TrayMouse event : c.events) platform->TrayMouseEvent(event, 7, 9);
    EXPECT_EQ(log, c.expected) << c.name;
    EXPECT_EQ(platform->TheTrayEntry()->focusReturns, c.focusReturns) << c.name;
  }
}

TEST_F(TrayKeyboardComponentTest, MenuKeyReturnsTheFocusAlsoWithTheHandlerDetached) {
  auto tray = NewTray();
  tray->OnMouseDown = nullptr;
  platform->ActOnTray(Action::MenuKey);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(platform->TheTrayEntry()->focusReturns, 1);
}

TEST_F(TrayKeyboardComponentTest, FocusReturnsOnlyOnceTheMenuHasClosed) {
  auto tray = NewTray();
  int returnsWhileOpen = -1;
  tray->OnMouseDown = [&](TObject*, TMouseButton, int, int) {
    returnsWhileOpen = platform->TheTrayEntry()->focusReturns;
  };
  platform->ActOnTray(Action::MenuKey);
  EXPECT_EQ(returnsWhileOpen, 0);
  EXPECT_EQ(platform->TheTrayEntry()->focusReturns, 1);
}

// --- the main form ------------------------------------------------------------------------------

class TrayKeyboardFormTest : public MainFormTest {
 protected:
  TrayKeyboardFormTest() {
    platform->SetCursorPos(1000, 750);
    platform->SetTrayAnchor(900, 744);
    platform->SetDoubleClickTime(400);
  }
  size_t Menus() const { return platform->shownMenus.size(); }
  int FocusReturns() const { return platform->TheTrayEntry()->focusReturns; }
};

// The two ways to the menu, in the three situations the tray menu knows.
TEST_F(TrayKeyboardFormTest, MenuKeyDoesWhatARightClickDoes) {
  struct Case {
    const char* name;
    Action action;
    ScreenPoint at;
    int focusReturns;
  } cases[] = {
      {"right click", Action::RightClick, {1000, 750}, 0},
      {"menu key", Action::MenuKey, {900, 744}, 1},
  };
  for (const Case& c : cases) {
    WriteSettings("[TrayIcon]\r\nTrayInfo=4\r\n");
    Start();
    platform->shownMenus.clear();

    // Idle: the menu opens at the point, its command runs, the menu opens once.
    platform->ChooseNextMenu({"なし"});
    platform->ActOnTray(c.action);
    ASSERT_EQ(Menus(), 1u) << c.name;
    EXPECT_EQ(platform->shownMenus[0].x, c.at.x) << c.name;
    EXPECT_EQ(platform->shownMenus[0].y, c.at.y) << c.name;
    EXPECT_EQ(platform->shownMenus[0].foreground, form->Handle()) << c.name;
    EXPECT_EQ(form->TrayInfo(), 5) << c.name;
    EXPECT_EQ(FocusReturns(), c.focusReturns) << c.name;

    // During a run: it cancels the run and opens no menu.
    platform->menuChoice = [this, &c](const HeadlessBackend::MenuRecord& m) {
      platform->menuChoice = nullptr;
      platform->Post([this, &c] { platform->ActOnTray(c.action); });
      return HeadlessBackend::MenuCommand(m.items, {"メモリの最適化", "100%(128MB)"});
    };
    const int commits = blocks.Commits();
    platform->ActOnTray(Action::RightClick);
    EXPECT_EQ(Menus(), 2u) << c.name << ": a menu opened during the run";
    EXPECT_LT(blocks.Commits() - commits, 128) << c.name << ": the run was not cancelled";
    EXPECT_FALSE(form->Defragging());

    // With the settings dialog open: nothing.
    size_t menusInDialog = 0;
    form->SettingsDialog = [&] {
      platform->ActOnTray(c.action);
      menusInDialog = Menus();
    };
    platform->ChooseNextMenu({"設定"});
    platform->ActOnTray(Action::RightClick);
    EXPECT_EQ(menusInDialog, 3u) << c.name << ": a menu opened over the settings dialog";
    Quit();
  }
}

TEST_F(TrayKeyboardFormTest, SpaceOrEnterShowsTheMeterAtTheIconAtOnceAndThenHidesIt) {
  WriteSettings("[Window]\r\nHistoryGraph=0\r\n");  // the meter of 80 × 75
  Start();
  memory->status.availPhys = 77 * MB;
  form->SystemProbe->Refresh();
  platform->ActOnTray(Action::SpaceOrEnter);
  EXPECT_TRUE(form->Visible()) << "waited for a double click";
  EXPECT_FALSE(form->Timer1->Enabled());
  EXPECT_EQ(form->L_MeterValue->Caption, MeterValuesText(form->CurrentFigures()));
  // 80 × 75 above the icon's corner, which lies at the bottom of the screen.
  EXPECT_EQ(form->Left(), 900);
  EXPECT_EQ(form->Top(), 744 - 75);
  // The shell may report one press of Enter twice in a row: the meter stays.
  platform->ActOnTray(Action::SpaceOrEnter);
  platform->Advance(1000);
  EXPECT_TRUE(form->Visible());
  // Pressed again, it hides; once more, it shows.
  platform->ActOnTray(Action::SpaceOrEnter);
  EXPECT_FALSE(form->Visible()) << "nothing but the mouse hides it";
  platform->Advance(1000);
  platform->ActOnTray(Action::SpaceOrEnter);
  EXPECT_TRUE(form->Visible());
}

TEST_F(TrayKeyboardFormTest, MouseClicksWithTheirSelectionsActAsBefore) {
  WriteSettings("[Window]\r\nHistoryGraph=0\r\n");  // the meter of 80 × 75
  Start();
  platform->ActOnTray(Action::Click);
  EXPECT_FALSE(form->Visible());
  platform->Advance(400);
  EXPECT_TRUE(form->Visible()) << "single click";
  EXPECT_EQ(form->Left(), 1024 - 80) << "placed at the pointer";
  platform->ActOnTray(Action::Click);
  platform->Advance(400);
  EXPECT_FALSE(form->Visible()) << "the selection after a click acted as a key";

  WriteSettings("[Defrag]\r\nValue=4\r\n");
  Quit();
  Start();
  platform->ActOnTray(Action::DoubleClick);
  platform->Advance(1000);
  EXPECT_EQ(blocks.Commits(), 4) << "one run of the set amount";
  EXPECT_FALSE(form->Visible());
}

}  // namespace
