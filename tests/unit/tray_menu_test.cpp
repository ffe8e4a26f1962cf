// The tray menu as the user meets it: opened by a right click on the tray icon, its live
// captions and amounts, its commands, cancel instead of the menu during a run, and the tray's
// handlers while the settings and About dialogs are open.
#include <algorithm>
#include <string>
#include <vector>

#include "framework/conversions.h"
#include "tests/unit/main_form_fixture.h"

namespace {

using Menu = HeadlessBackend::MenuRecord;

std::vector<std::string> Captions(const std::vector<MenuEntry>& items) {
  std::vector<std::string> captions;
  for (const MenuEntry& e : items) captions.push_back(e.separator ? "-" : e.caption);
  return captions;
}

class TrayMenuTest : public MainFormTest {
 protected:
  void RightClick(int x = 1000, int y = 750) { platform->TrayMouseEvent(TrayMouse::RightDown, x, y); }
  // Opens the menu and chooses the item at that caption path.
  void Choose(std::vector<std::string> path) {
    platform->ChooseNextMenu(std::move(path));
    RightClick();
  }
  const Menu& LastMenu() {
    if (platform->shownMenus.empty()) {
      ADD_FAILURE() << "no menu was shown";
      static const Menu none;
      return none;
    }
    return platform->shownMenus.back();
  }
  std::string Figure(const char* name, int32_t value, const char* unit) {
    return std::string(name) + "(" + IntToStr(value) + unit + ")";
  }
};

TEST_F(TrayMenuTest, RightClickShowsTheMenuWithTheLatestFiguresAtThePointer) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=3\r\n[Defrag]\r\nValue=40\r\n");
  Start();
  memory->status.availPhys = 77 * MB;
  form->SystemProbe->Refresh();
  const Figures f = form->CurrentFigures();
  ASSERT_EQ(f.freeMB, 77);
  memory->status.availPhys = 99 * MB;  // not read yet: the menu shows the latest refresh

  RightClick(1000, 750);
  const Menu& menu = LastMenu();
  EXPECT_EQ(Captions(menu.items),
            (std::vector<std::string>{Figure("システムリソース", f.system, "%"),
                                      Figure("User リソース", f.user, "%"),
                                      Figure("GDI リソース", f.gdi, "%"),
                                      Figure("CPU 使用率", f.cpu, "%"), "空きメモリ(77MB)", "なし",
                                      "-", "メモリの最適化", "-", "設定", "バージョン情報", "-",
                                      "終了"}))
      << "the hidden help item is left out";
  EXPECT_EQ(Captions(menu.items[7].children),
            (std::vector<std::string>{"10%(12MB)", "20%(25MB)", "30%(38MB)", "40%(51MB)",
                                      "50%(64MB)", "60%(76MB)", "70%(89MB)", "80%(102MB)",
                                      "90%(115MB)", "100%(128MB)", "設定値(40MB)", "-",
                                      "前回の最適化の結果..."}));
  for (size_t i = 0; i < menu.items.size(); ++i)
    EXPECT_EQ(menu.items[i].checked, i == 3) << menu.items[i].caption;
  EXPECT_EQ(menu.x, 1000);
  EXPECT_EQ(menu.y, 750);
  EXPECT_EQ(menu.owner, form->Handle());
  EXPECT_EQ(menu.foreground, form->Handle()) << "the form comes forward before the menu";
  EXPECT_EQ(memory->status.availPhys, 99 * MB);
}

TEST_F(TrayMenuTest, OtherButtonsOpenNothing) {
  Start();
  platform->TrayMouseEvent(TrayMouse::LeftDown, 5, 5);
  platform->TrayMouseEvent(TrayMouse::MiddleDown, 5, 5);
  EXPECT_TRUE(platform->shownMenus.empty());
}

TEST_F(TrayMenuTest, ChoosingAFigureChecksItAndRedrawsTheTray) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=5\r\n");
  Start();
  platform->menuChoice = [](const Menu& m) { return m.items[4].id; };  // 空きメモリ(..MB)
  RightClick();
  EXPECT_EQ(form->TrayInfo(), 4);
  EXPECT_EQ(CheckedFigure(), 4);
  EXPECT_EQ(form->TrayIcon->Tag(), 35);
  platform->menuChoice = nullptr;
  RightClick();
  EXPECT_TRUE(LastMenu().items[4].checked);
  EXPECT_FALSE(LastMenu().items[5].checked);
}

TEST_F(TrayMenuTest, AmountItemsOptimiseTheirAmount) {
  struct Case {
    int64_t totalMB;
    std::vector<std::string> path;
    int amount;
  } cases[] = {
      {127, {"メモリの最適化", "30%(38MB)"}, 38},
      {127, {"メモリの最適化", "100%(127MB)"}, 127},
      {127, {"メモリの最適化", "設定値(31MB)"}, 31},
      {9, {"メモリの最適化", "10%(0MB)"}, 0},
      {9, {"メモリの最適化", "20%(1MB)"}, 1},
  };
  // No result banner: it would outlive the form that each case ends.
  WriteSettings("[TrayIcon]\r\nResultFlag=0\r\n");
  for (const Case& c : cases) {
    memory->status.totalPhys = c.totalMB * MB;
    Start();
    const int commits = blocks.Commits();
    Choose(c.path);
    EXPECT_EQ(blocks.Commits() - commits, c.amount) << c.path.back();
    EXPECT_EQ(blocks.Held(), 0);
    EXPECT_FALSE(form->Defragging());
    Quit();
  }
}

// What the optimise submenu offers: each item names what it runs, no two run the same, and
// nothing beyond the most one run takes (1024 MB).
struct OfferCase {
  int64_t totalMB;
  const char* value;  // Defrag/Value in the file, "" for none
  std::vector<std::string> captions;
};

class AmountOfferTest : public TrayMenuTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(AmountOfferTest, ItemsShowWhatTheyRun) {
  const OfferCase& c = GetParam();
  WriteSettings(std::string("[TrayIcon]\r\nResultFlag=0\r\n") +
                (*c.value ? std::string("[Defrag]\r\nValue=") + c.value + "\r\n" : ""));
  memory->status.totalPhys = c.totalMB * MB;
  Start();
  RightClick();
  // The amounts: the items before the separator (after it, the last run's window).
  const std::vector<MenuEntry>& all = LastMenu().items.at(7).children;
  const std::vector<MenuEntry> submenu(
      all.begin(), std::find_if(all.begin(), all.end(), [](const MenuEntry& e) { return e.caption == "-"; }));
  EXPECT_EQ(Captions(submenu), c.captions);
  // Each item runs the amount its caption names.
  for (const MenuEntry& item : submenu) {
    const int commits = blocks.Commits();
    Choose({"メモリの最適化", item.caption});
    const std::string caption = item.caption;
    const size_t open = caption.find('('), mb = caption.find("MB)");
    ASSERT_NE(mb, std::string::npos) << caption;
    EXPECT_EQ(IntToStr(blocks.Commits() - commits), caption.substr(open + 1, mb - open - 1)) << caption;
  }
  Quit();
  if (*c.value) EXPECT_NE(Settings().find(std::string("Value=") + c.value), std::string::npos) << "the file keeps its value";
}

INSTANTIATE_TEST_SUITE_P(
    Machines, AmountOfferTest,
    ::testing::Values(
        OfferCase{127, "", {"10%(12MB)", "20%(25MB)", "30%(38MB)", "40%(50MB)", "50%(63MB)", "60%(76MB)",
                            "70%(88MB)", "80%(101MB)", "90%(114MB)", "100%(127MB)", "設定値(31MB)"}},
        // Half the memory is exactly the most: nothing above it is offered.
        OfferCase{2048, "", {"10%(204MB)", "20%(409MB)", "30%(614MB)", "40%(819MB)", "50%(1024MB)", "設定値(512MB)"}},
        OfferCase{4096, "", {"10%(409MB)", "20%(819MB)", "上限(1024MB)", "設定値(1024MB)"}},
        OfferCase{16384, "", {"上限(1024MB)", "設定値(1024MB)"}},
        OfferCase{16384, "40000", {"上限(1024MB)", "設定値(1024MB)"}},
        // Too little memory for ten different amounts: the repeats are left out.
        OfferCase{5, "", {"10%(0MB)", "20%(1MB)", "40%(2MB)", "60%(3MB)", "80%(4MB)", "100%(5MB)", "設定値(1MB)"}}),
    [](const ::testing::TestParamInfo<OfferCase>& info) {
      return "Total" + std::to_string(info.param.totalMB) + "MB" + (*info.param.value ? "Value" + std::string(info.param.value) : "");
    });

TEST_F(TrayMenuTest, DismissingTheMenuRunsNothing) {
  Start();
  const int32_t trayInfo = form->TrayInfo();
  RightClick();
  EXPECT_EQ(platform->shownMenus.size(), 1u);
  EXPECT_EQ(blocks.Commits(), 0);
  EXPECT_EQ(form->TrayInfo(), trayInfo);
  EXPECT_FALSE(platform->QuitRequested());
}

TEST_F(TrayMenuTest, RightClickDuringARunCancelsItAndOpensNoMenu) {
  Start();
  // The click arrives once the menu has closed, while the run lets pending messages through
  // after its first block.
  platform->menuChoice = [this](const Menu& m) {
    platform->menuChoice = nullptr;
    platform->Post([this] { RightClick(); });
    return HeadlessBackend::MenuCommand(m.items, {"メモリの最適化", "100%(128MB)"});
  };
  RightClick();
  EXPECT_EQ(platform->shownMenus.size(), 1u) << "a menu opened during the run";
  EXPECT_LT(blocks.Commits(), 128);
  EXPECT_GE(blocks.Commits(), 1);
  EXPECT_EQ(blocks.Held(), 0);
  EXPECT_FALSE(form->Defragging());
  // Afterwards the menu opens again.
  RightClick();
  EXPECT_EQ(platform->shownMenus.size(), 2u);
}

TEST_F(TrayMenuTest, ExitEndsTheProgramAndStoresTheFigure) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=1\r\n");
  Start();
  Choose({"終了"});
  EXPECT_TRUE(platform->QuitRequested());
  Quit();
  EXPECT_NE(Settings().find("TrayInfo=1"), std::string::npos) << Settings();
}

TEST_F(TrayMenuTest, SettingsDialogOpensNoMenuButARightPressStillCancelsARunAndItRedrawsAfter) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=4\r\n[Defrag]\r\nValue=100\r\n");
  Start();
  struct During {
    bool ran = false;
    size_t menus = 0;
    int commits = 0;
  } during;
  form->SettingsDialog = [&] {
    during.ran = true;
    RightClick();  // no menu
    during.menus = platform->shownMenus.size();
    // A run that starts while the dialog is open (an automatic one) is cancelled by the right
    // button, which arrives after its first block.
    platform->Post([this] { RightClick(); });
    form->M_SetValue->Click();
    during.commits = blocks.Commits();
    form->TrayIcon->SetTag(35);  // as if the picture were current: the redraw must not rely on it
  };
  const int modifies = platform->TheTrayEntry()->modifies;
  const int queries = memory->queries;
  Choose({"設定"});
  EXPECT_TRUE(during.ran);
  EXPECT_EQ(during.menus, 1u);
  EXPECT_GE(during.commits, 1);
  EXPECT_LT(during.commits, 100) << "the run inside the dialog went on to its end";
  EXPECT_TRUE(form->MaxMem->Cancelled());
  EXPECT_EQ(blocks.Held(), 0);
  EXPECT_GT(memory->queries, queries) << "no refresh after the dialog";
  EXPECT_GT(platform->TheTrayEntry()->modifies, modifies) << "tray not redrawn";
  RightClick();
  EXPECT_EQ(platform->shownMenus.size(), 2u) << "right button not re-attached";
}

TEST_F(TrayMenuTest, SettingsDialogThatFailsStillReattachesAndShowsTheError) {
  Start();
  form->SettingsDialog = [] { throw Exception("dialog failed"); };
  Choose({"設定"});
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"dialog failed."}));
  RightClick();
  EXPECT_EQ(platform->shownMenus.size(), 2u);
}

TEST_F(TrayMenuTest, AboutDialogLeavesTheTrayButtonsLive) {
  Start();
  bool ran = false;
  form->AboutDialog = [&] {
    ran = true;
    RightClick();  // the menu opens again inside
  };
  Choose({"バージョン情報"});
  EXPECT_TRUE(ran);
  EXPECT_EQ(platform->shownMenus.size(), 2u);
}

}  // namespace
