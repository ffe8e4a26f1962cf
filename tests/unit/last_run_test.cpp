// What the main form keeps of every run beyond the free figure, as a user meets it: the result
// balloon's line about the programs, the window reached from the optimisation submenu and from
// the meter's line, and the later reading a few minutes after the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/history_graph.h"
#include "app/last_run_form.h"
#include "app/last_run_layout.h"
#include "app/last_run_text.h"
#include "framework/dialog_form.h"
#include "tests/unit/main_form_fixture.h"
#include "texts/texts.h"

namespace {

// Drives the main form with a scripted process list. A test fills `processes`, calls Start and
// then clicks M_SetValue, so that the run's first reading already finds the programs. The fake's
// free memory does not move, which is why the free figures read 35M before and after while the
// programs and the cache change.
class LastRunTest : public MainFormTest {
 protected:
  // The language is set outside the form and outlives it, so a test that switched to English would
  // otherwise change the texts the next test expects.
  void TearDown() override { SetLanguage(Language::Japanese); }

  // Three programs; while a run goes on the first two give up memory and the file cache shrinks.
  void ProgramsGiveDuringRuns() {
    processes->Add(100, "browser.exe", 500 * MB);
    processes->Add(200, "メモ帳.exe", 80 * MB);
    processes->Add(300, "player.exe", 60 * MB);
    processes->cache = 900 * MB;
    // Readings count from 1 and a run takes two, so with two runs in a row the even ones close a
    // run and the later reading, number 5, changes nothing. The sizes drop before the figures are
    // taken: reading 2 already sees browser.exe at 300 MB. player.exe is left alone as the program
    // that gives nothing.
    processes->onRead = [this](int reading) {
      if (reading % 2 == 0) {  // the reading at a run's end
        processes->Find(100)->workingSet -= 200 * MB;
        processes->Find(200)->workingSet -= 30 * MB;
        processes->cache = *processes->cache - 150 * MB;
      }
    };
  }
  // The texts of the last-run window the next opening shows.
  std::vector<std::string> WindowTexts(const std::function<void()>& open) {
    std::vector<std::string> texts;
    // The callback is registered before open() runs, because the window is modal and has to be
    // read and closed while open() is still waiting. If no window appears, the callback does not
    // run and the result is empty, which NoWindowOpensWhileARunHoldsItsMemory relies on.
    platform->OnNextModal([this, &texts](WindowHandle dialog) {
      for (int i = 0; i < app->ComponentCount(); ++i)
        if (auto* f = dynamic_cast<TLastRunForm*>(app->Components(i)); f && f->Handle() == dialog) {
          for (TStaticLabel* label : f->Texts) texts.push_back(label->Caption());
          f->B_Close->Click();
        }
    });
    open();
    return texts;
  }
  bool Has(const std::vector<std::string>& texts, const std::string& text) {
    // Matches a whole caption, not a part of one: looking for "Program" does not find "No program
    // gave up memory".
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
};

TEST_F(LastRunTest, EveryRunReadsTheProgramsAndTheCacheBeforeAndAfter) {
  ProgramsGiveDuringRuns();
  Start();
  form->M_SetValue->Click();
  ASSERT_EQ(processes->reads, 2);
  const TRunRecord* run = form->RunRecords().Latest();
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->amountMB, 32);
  // player.exe kept its 60 MB and is no giver; browser.exe comes first with 200 MB against 30 MB
  // for the other.
  EXPECT_EQ(run->givers.size(), 2u);
  EXPECT_EQ(run->givers[0].name, "browser.exe");
  EXPECT_EQ(run->cacheBeforeBytes, 900u * MB);
  EXPECT_EQ(run->cacheAfterBytes, 750u * MB);
  EXPECT_FALSE(run->cancelled);
}

TEST_F(LastRunTest, ACancelledRunIsRecordedToo) {
  ProgramsGiveDuringRuns();
  Start();
  // The hook holds one function, so the script already set is copied and called from the new one;
  // without that no program would shrink at the run's end.
  auto give = processes->onRead;
  processes->onRead = [this, give](int reading) {
    give(reading);
    // A right click on the tray icon as the run starts: it stops after its first block.
    if (reading == 1) platform->TrayMouseEvent(TrayMouse::RightDown, 1000, 750);
  };
  form->M_SetValue->Click();
  EXPECT_EQ(blocks.Commits(), 1);
  const TRunRecord* run = form->RunRecords().Latest();
  ASSERT_NE(run, nullptr);
  EXPECT_TRUE(run->cancelled);
  EXPECT_EQ(run->givers.size(), 2u);
}

// The balloon's line under the figures, by language and by whether any program gave memory.
struct BalloonCase {
  Language language;
  bool programsGive;
  const char* line;
};

class LastRunBalloon : public LastRunTest, public testing::WithParamInterface<BalloonCase> {};

TEST_P(LastRunBalloon, NamesTheLargestGiverOrThatNoneGave) {
  const BalloonCase& c = GetParam();
  // The language comes from the settings file, so the file is written before Start builds the
  // form.
  WriteSettings(std::string("[Etc]\r\nLanguage=") + (c.language == Language::Japanese ? "1" : "2") + "\r\n");
  if (c.programsGive) {
    ProgramsGiveDuringRuns();
  } else {
    processes->Add(100, "browser.exe", 500 * MB);
  }
  Start();
  form->M_SetValue->Click();
  const auto& balloons = platform->TheTrayEntry()->balloons;
  ASSERT_FALSE(balloons.empty());
  EXPECT_EQ(balloons.back().text, "35M → 35M\r\n" + std::string(c.line));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LastRunBalloon,
    testing::Values(BalloonCase{Language::Japanese, true, "最も多く手放したのは browser.exe (200M)"},
                    BalloonCase{Language::Japanese, false, "メモリを手放したプログラムはありません"},
                    BalloonCase{Language::English, true, "Gave up most: browser.exe (200M)"},
                    BalloonCase{Language::English, false, "No program gave up memory"}));

// A missing list is not the same as a list without givers: the balloon must not claim that no
// program gave memory when nothing could be listed, so the second line is left out.
TEST_F(LastRunTest, WithoutAProcessListTheBalloonShowsTheFiguresAlone) {
  processes->table.listed = false;
  Start();
  form->M_SetValue->Click();
  EXPECT_EQ(platform->TheTrayEntry()->balloons.back().text, "35M → 35M");
}

TEST_F(LastRunTest, TheProgramsAreReadAgainThreeMinutesAfterTheRun) {
  ProgramsGiveDuringRuns();
  Start();
  form->M_SetValue->Click();
  // Without the script the sizes change by the test's hand alone: browser.exe went from 500 to 300
  // MB in the run and is now put at 450.
  processes->onRead = nullptr;
  processes->Find(100)->workingSet += 150 * MB;  // browser.exe takes back 150 of its 200
  platform->Advance(TRunRecords::kLaterReadingMs - 1000);
  EXPECT_FALSE(form->RunRecords().Latest()->laterMs) << "not before its time";
  platform->Advance(2000);
  const TRunRecord* run = form->RunRecords().Latest();
  ASSERT_TRUE(run->laterMs.has_value());
  EXPECT_EQ(run->givers[0].TakenBackBytes(), 150 * MB);
  EXPECT_TRUE(run->GainWentBack());
  const int reads = processes->reads;
  platform->Advance(TRunRecords::kLaterReadingMs * 2);
  EXPECT_EQ(processes->reads, reads) << "read once";
}

TEST_F(LastRunTest, ANewRunBeforeTheLaterReadingLeavesTheEarlierOneUnread) {
  ProgramsGiveDuringRuns();
  Start();
  form->M_SetValue->Click();
  platform->Advance(60000);
  form->M_SetValue->Click();
  ASSERT_EQ(form->RunRecords().Count(), 2u);
  // The first run's reading would fall due a minute before the second's, so this wait passes both
  // times. A timer left over from the first run would therefore show up as a laterMs on run 0.
  platform->Advance(TRunRecords::kLaterReadingMs + 1000);
  EXPECT_FALSE(form->RunRecords().Run(0).laterMs.has_value());
  EXPECT_TRUE(form->RunRecords().Run(1).laterMs.has_value());
}

TEST_F(LastRunTest, TheSubmenuItemOpensTheWindowWithTheProgramsLargestFirst) {
  ProgramsGiveDuringRuns();
  Start();
  form->M_SetValue->Click();
  std::vector<std::string> texts = WindowTexts([this] {
    // The choice is queued first, because the right click opens the menu at once and takes it from
    // there.
    platform->ChooseNextMenu({"メモリの最適化", "前回の最適化の結果..."});
    platform->TrayMouseEvent(TrayMouse::RightDown, 1000, 750);
  });
  EXPECT_TRUE(Has(texts, "35M → 35M (0M)"));
  EXPECT_TRUE(Has(texts, "900M → 750M (-150M)"));
  EXPECT_TRUE(Has(texts, "32MB"));
  const auto browser = std::find(texts.begin(), texts.end(), "browser.exe");
  const auto notepad = std::find(texts.begin(), texts.end(), "メモ帳.exe");
  ASSERT_NE(browser, texts.end());
  ASSERT_NE(notepad, texts.end());
  EXPECT_LT(browser, notepad);
  // The cells of a row follow one another: name, before, after, given up, taken back. The last is
  // a dash until the later reading is made.
  EXPECT_EQ(std::vector<std::string>(browser, browser + 5),
            (std::vector<std::string>{"browser.exe", "500M", "300M", "200M", "-"}));
  EXPECT_FALSE(Has(texts, "player.exe")) << "it gave nothing";
  EXPECT_TRUE(Has(texts, "取り戻した量は、終了の3分後に測ります。"));
  EXPECT_TRUE(Has(texts, "読まなかったプロセス (ほかのユーザーのもの、保護されたもの): 0 個"));
}

TEST_F(LastRunTest, WhenNoProgramGaveTheWindowSaysSoPlainly) {
  processes->Add(100, "browser.exe", 500 * MB);
  // The window adds both kinds: 4 unreadable and 30 of other users make 34.
  processes->table.unreadable = 4;
  processes->table.otherUsers = 30;
  WriteSettings("[Etc]\r\nLanguage=2\r\n");
  Start();
  form->M_SetValue->Click();
  const std::vector<std::string> texts = WindowTexts([this] { form->M_LastRun->Click(); });
  EXPECT_TRUE(Has(texts, "No program gave up memory: the free memory was enough."));
  EXPECT_TRUE(Has(texts, "Processes not read (other users', protected ones): 34"));
  EXPECT_FALSE(Has(texts, "Program")) << "no table";
}

TEST_F(LastRunTest, BeforeAnyRunTheWindowSaysThereIsNone) {
  Start();
  EXPECT_EQ(WindowTexts([this] { form->M_LastRun->Click(); }),
            (std::vector<std::string>{"まだ最適化していません。"}));
}

TEST_F(LastRunTest, AClickOnTheMetersLineOpensTheWindowADragFromItMovesTheMeter) {
  Start();
  int opened = 0;
  form->LastRunDialog = [&opened] { ++opened; };
  form->Show();
  platform->SetCursorPos(500, 400);
  const auto* meter = platform->Window(form->Handle());
  TMessage press{WM_LBUTTONDOWN_MSG, 0, MousePoint(20, kGraphTextTop + 4), 0};
  // A press starts the move loop whatever it turns out to be; click or drag is decided from how
  // far the cursor went meanwhile. Here it stays at 500, 400, so this is a click.
  form->Dispatch(press);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(meter->drags, 1) << "every press starts the system's move loop";

  platform->duringWindowDrag = [this](WindowHandle) { platform->SetCursorPos(560, 300); };
  form->Dispatch(press);
  EXPECT_EQ(opened, 1) << "a drag that began on the line only moves the meter";
  // From 560, 300, where the last drag ended, this is 3 pixels each way.
  platform->duringWindowDrag = [this](WindowHandle) { platform->SetCursorPos(563, 297); };
  form->Dispatch(press);
  EXPECT_EQ(opened, 2) << "a few pixels of wobble are still a click";

  // The drag hook is still set but puts the cursor where it already is, so by distance this press
  // and the next are clicks. They must open nothing because of where they land.
  TMessage above{WM_LBUTTONDOWN_MSG, 0, MousePoint(20, kGraphTop + 4), 0};
  form->Dispatch(above);
  EXPECT_EQ(opened, 2);
  form->SetHistoryGraph(false);
  form->Dispatch(press);
  EXPECT_EQ(opened, 2) << "without the graph there is no line";
}

TEST_F(LastRunTest, NoWindowOpensWhileARunHoldsItsMemory) {
  Start();
  processes->onRead = [this](int reading) {
    // The request comes from inside the run, at its first reading. A modal window there would hold
    // the run up, so it has to be refused while the run goes on.
    if (reading == 1) form->ShowLastRun();  // the meter's line clicked as the run starts
  };
  EXPECT_TRUE(WindowTexts([this] { form->M_SetValue->Click(); }).empty());
  EXPECT_EQ(processes->reads, 2) << "the run went on to its end";
}

// A record with every row the window can show: more programs than are listed, one gone by the
// later reading, names in Japanese.
TRunRecord FullRecord() {
  TRunRecord run;
  run.startMs = 0;
  run.endMs = 4000;
  run.ended = true;
  run.cancelled = true;
  run.amountMB = 1024;
  run.freeBeforeMB = 1200;
  run.freeAfterMB = 2100;
  run.cacheBeforeBytes = 3000 * MB;
  run.cacheAfterBytes = 2500 * MB;
  run.listedBefore = run.listedAfter = true;
  // Program i gave up 900 - 40 * i MB, from 900 down to 460, so the givers are already in order.
  // Odd ones get long Japanese names to strain the columns. Program 3 is gone later, so its
  // laterBytes must not show as taken back.
  for (int i = 0; i < 12; ++i) {
    TGiver g;
    g.id = static_cast<uint32_t>(i + 1);
    g.name = i % 2 ? "とても長い名前のプログラム" + std::to_string(i) + ".exe" : "app" + std::to_string(i) + ".exe";
    g.beforeBytes = (1200 - i * 50) * MB;
    g.afterBytes = (300 - i * 10) * MB;
    g.laterBytes = g.afterBytes + 100 * MB;
    g.goneLater = i == 3;
    run.givers.push_back(g);
  }
  run.unreadable = 12;
  run.otherUsers = 57;
  run.laterMs = 184000;
  return run;
}

TEST(LastRunView, SumsTheProgramsPastTheListedOnes) {
  const TRunRecord run = FullRecord();
  const LastRunView view = LastRunViewOf(&run, 64000);
  // One heading, the listed givers and one row for the rest. The rest is 4 of 12, so kListedGivers
  // is 8.
  ASSERT_EQ(view.table.size(), 1 + kListedGivers + 1);
  const auto& rest = view.table.back();
  EXPECT_EQ(rest[0], "ほか 4 個");
  // Programs 8 to 11: before 800+750+700+650, after 220+210+200+190, 100 each taken back.
  EXPECT_EQ(rest[1], "2900M");
  EXPECT_EQ(rest[2], "820M");
  EXPECT_EQ(rest[3], "2080M");
  EXPECT_EQ(rest[4], "400M");
  // Row 0 is the heading, so row 4 is program 3, the one gone by the later reading.
  EXPECT_EQ(view.table[4][4], "終了済み");
  EXPECT_EQ(view.facts[0].second, "1分前");
  EXPECT_EQ(view.facts[1].second, "1024MB (中断)");
  EXPECT_EQ(view.facts[2].second, "1200M → 2100M (+900M)");
}

// Laid out for each language at each resolution, the window holds every text whole, on a line
// of its own, and nothing overlaps.
struct LayoutCase {
  Language language;
  int dpi;
};

class LastRunLayoutFits : public HeadlessAppTest, public testing::WithParamInterface<LayoutCase> {
 protected:
  void TearDown() override { SetLanguage(Language::Japanese); }
};

TEST_P(LastRunLayoutFits, EveryTextWholeInsideAndApart) {
  SetLanguage(GetParam().language);
  platform->SetScreenDpi(GetParam().dpi);
  const TRunRecord run = FullRecord();
  TLastRunForm form(app.get(), LastRunViewOf(&run, 64000));
  std::vector<TWinControl*> controls(form.Texts.begin(), form.Texts.end());
  controls.push_back(form.B_Close);
  for (TWinControl* c : controls) {
    EXPECT_GE(c->Left(), 0) << c->Caption();
    EXPECT_LE(c->Left() + c->Width(), form.ClientWidth()) << c->Caption();
    EXPECT_LE(c->Top() + c->Height(), form.ClientHeight()) << c->Caption();
    EXPECT_LE(c->TextWidthNeeded(), c->Width()) << c->Caption() << " is cut";
  }
  for (size_t i = 0; i < controls.size(); ++i)
    for (size_t j = i + 1; j < controls.size(); ++j) {
      const TWinControl& a = *controls[i];
      const TWinControl& b = *controls[j];
      // Two boxes are apart if one ends before the other starts on either axis; <= lets their
      // edges touch.
      const bool apart = a.Left() + a.Width() <= b.Left() || b.Left() + b.Width() <= a.Left() ||
                         a.Top() + a.Height() <= b.Top() || b.Top() + b.Height() <= a.Top();
      EXPECT_TRUE(apart) << a.Caption() << " overlaps " << b.Caption();
    }
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndScales, LastRunLayoutFits,
                         testing::Values(LayoutCase{Language::Japanese, 96}, LayoutCase{Language::Japanese, 192},
                                         LayoutCase{Language::English, 96}, LayoutCase{Language::English, 144}));

}  // namespace
