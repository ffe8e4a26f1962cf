// The pop-up meter's history graph: its columns at known readings, the marks of the runs and
// their colour, the line under it, the window that holds it at each resolution, on the
// wallpaper, the check box that turns it off, and a day at a 100 ms refresh interval.
#include <gtest/gtest.h>

#include <tuple>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "app/history_graph.h"
#include "framework/dpi.h"
#include "tests/unit/main_form_fixture.h"
#include "texts/texts.h"

namespace {

constexpr int64_t kSecond = 1000;
constexpr int64_t kMinute = 60 * kSecond;

TEST(HistoryColumnsTest, ColumnsHoldTheirReadingsAndCarryTheLastOneAcrossGaps) {
  // Four columns of 10 s ending at 100 s: (60, 70], (70, 80], (80, 90], (90, 100] roughly.
  TFigureHistory h;
  h.Keep(55 * kSecond, 500, 0);  // before the span: carried into its first column
  h.Keep(72 * kSecond, 300, 0);
  h.Keep(75 * kSecond, 700, 0);
  h.Keep(78 * kSecond, 400, 0);
  h.Keep(92 * kSecond, 100, 0);
  const auto cols = HistoryColumns(h, 100 * kSecond, 40 * kSecond, 4);
  ASSERT_EQ(cols.size(), 4u);
  EXPECT_EQ(cols[0], (GraphColumn{500, 500, 500}));
  EXPECT_EQ(cols[1], (GraphColumn{300, 700, 400}));
  EXPECT_EQ(cols[2], (GraphColumn{400, 400, 400})) << "a gap carries the reading before it";
  EXPECT_EQ(cols[3], (GraphColumn{100, 100, 100}));
}

TEST(HistoryColumnsTest, NothingBeforeTheFirstReadingNorAfterTheLatest) {
  TFigureHistory h;
  h.Keep(75 * kSecond, 700, 0);
  const auto cols = HistoryColumns(h, 100 * kSecond, 40 * kSecond, 4);
  EXPECT_FALSE(cols[0]);
  EXPECT_TRUE(cols[1]);
  EXPECT_FALSE(cols[2]) << "refreshes stopped: no figure is made up for the time since";
  EXPECT_FALSE(cols[3]);
}

// A 12 × 12 box: frame 1 wide, ten columns of a minute, nine rows between 0 and 900 MB.
class GraphFillsTest : public testing::Test {
 protected:
  static constexpr int32_t kLine = 0x000000, kBand = 0x00008CFF;
  std::vector<WindowFill> Fills(int32_t totalMB = 900) {
    return HistoryGraphFills(h, kGraphSpanMs, totalMB, GraphBox{0, 0, 12, 12}, GraphLook{kLine, kBand, 1, 2, 1});
  }
  std::vector<WindowFill> OfColour(const std::vector<WindowFill>& fills, int32_t colour) {
    std::vector<WindowFill> out;
    for (const WindowFill& f : fills)
      if (f.color == colour) out.push_back(f);
    return out;
  }
  TFigureHistory h;
};

TEST_F(GraphFillsTest, EachColumnIsDrawnFromThePreviousFigureToItsOwnZeroAtTheBottom) {
  const int32_t figures[] = {0, 900, 300, 300};
  for (int c = 0; c < 4; ++c) h.Keep(c * kMinute + 30 * kSecond, figures[c], 0);
  std::vector<WindowFill> line = OfColour(Fills(), kLine);
  ASSERT_EQ(line.size(), 4u + 4u);  // the frame, then one fill per column with a figure
  line.erase(line.begin(), line.begin() + 4);
  EXPECT_EQ(line[0], (WindowFill{1, 10, 2, 11, kLine})) << "0 MB on the bottom row";
  EXPECT_EQ(line[1], (WindowFill{2, 1, 3, 11, kLine})) << "up to the top row: all of it free";
  EXPECT_EQ(line[2], (WindowFill{3, 1, 4, 8, kLine})) << "down to a third";
  EXPECT_EQ(line[3], (WindowFill{4, 7, 5, 8, kLine}));
}

TEST_F(GraphFillsTest, AFinishedRunIsOneBandACancelledOneDashedBothUnderTheLine) {
  h.Keep(0, 100, 0);
  h.StartRun(2 * kMinute + 10 * kSecond, 100);
  h.EndRun(3 * kMinute + 50 * kSecond, 500, false);
  h.StartRun(6 * kMinute, 500);
  h.EndRun(6 * kMinute + 1, 520, true);  // just into the next column: columns 5 and 6
  const std::vector<WindowFill> fills = Fills();
  const std::vector<WindowFill> bands = OfColour(fills, kBand);
  ASSERT_FALSE(bands.empty());
  EXPECT_EQ(bands[0], (WindowFill{3, 1, 5, 11, kBand})) << "columns 2 and 3, the whole height";
  std::vector<WindowFill> dashes(bands.begin() + 1, bands.end());
  ASSERT_EQ(dashes.size(), 3u);  // rows 1-2, 5-6, 9-10 of ten
  for (size_t i = 0; i < dashes.size(); ++i)
    EXPECT_EQ(dashes[i], (WindowFill{6, 1 + 4 * static_cast<int>(i), 8, 3 + 4 * static_cast<int>(i), kBand}));
  const auto firstLine = std::find_if(fills.begin(), fills.end(), [](const WindowFill& f) { return f.color == kLine; });
  EXPECT_TRUE(std::all_of(firstLine, fills.end(), [](const WindowFill& f) { return f.color == kLine; }))
      << "a mark over the line would hide it";
}

TEST(BandColourTest, StandsOutFromTheLineAndTheBackgroundInEveryColourSetting) {
  const int levels[] = {0, 64, 128, 192, 255};
  std::vector<int32_t> colours;
  for (int r : levels)
    for (int g : levels)
      for (int b : levels) colours.push_back(r | g << 8 | b << 16);
  // As far from both as (103, 103, 103) is from black, on a coloured background; on the
  // wallpaper, as far from the line as (128, 128, 128) is from black.
  constexpr int64_t kOnColour = 9 * 103 * 103, kOnWallpaper = 9 * 128 * 128;
  for (int32_t line : colours) {
    const int32_t onWallpaper = BandColor(line, std::nullopt);
    EXPECT_GE(ColourDistance2(onWallpaper, line), kOnWallpaper) << std::hex << line;
    for (int32_t back : colours) {
      const int32_t band = BandColor(line, back);
      ASSERT_GE(std::min(ColourDistance2(band, line), ColourDistance2(band, back)), kOnColour)
          << std::hex << line << " on " << back;
    }
  }
}

struct RunTextCase {
  const char* name;
  bool run, ended, cancelled, measured;
  int32_t before, after;
  int64_t halfGoneAfterMs;  // -1: still holding
  const char* text;
  const char* english;
};
void PrintTo(const RunTextCase& c, std::ostream* os) { *os << c.name; }

class LastRunTextTest : public testing::TestWithParam<RunTextCase> {};

TEST_P(LastRunTextTest, SaysWhatTheLatestRunDidAndClaimsNoGainNotMeasured) {
  const RunTextCase& c = GetParam();
  TFigureHistory h;
  if (c.run) h.StartRun(0, c.before);
  if (c.ended) {
    h.EndRun(10 * kSecond, c.measured ? std::optional<int32_t>(c.after) : std::nullopt, c.cancelled);
    if (c.halfGoneAfterMs >= 0) {
      // Fall straight to the halfway mark at the time given.
      h.Keep(10 * kSecond + c.halfGoneAfterMs, (c.before + c.after) / 2, 0);
    }
  }
  EXPECT_EQ(LastRunText(h, 3 * kMinute + 10 * kSecond), c.text);
  SetLanguage(Language::English);
  EXPECT_EQ(LastRunText(h, 3 * kMinute + 10 * kSecond), c.english);
  SetLanguage(Language::Japanese);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, LastRunTextTest,
    testing::Values(RunTextCase{"None", false, false, false, false, 0, 0, -1, "最適化の記録なし", "No run yet"},
                    RunTextCase{"GoingOn", true, false, false, false, 100, 0, -1, "最適化中", "Optimising"},
                    RunTextCase{"Holding", true, true, false, true, 100, 912, -1, "+812M 3分前 維持中", "+812M, 3m ago, holding"},
                    RunTextCase{"HalfGone", true, true, false, true, 100, 900, 57 * kSecond, "+800M 3分前 57秒で半減", "+800M, 3m ago, halved in 57s"},
                    RunTextCase{"HalfGoneInMinutes", true, true, false, true, 100, 900, 130 * kSecond, "+800M 3分前 2分で半減", "+800M, 3m ago, halved in 2m"},
                    RunTextCase{"FreedNothing", true, true, false, true, 500, 500, -1, "0M 3分前 効果なし", "0M, 3m ago, no gain"},
                    RunTextCase{"LessAfter", true, true, false, true, 500, 488, -1, "-12M 3分前 効果なし", "-12M, 3m ago, no gain"},
                    RunTextCase{"Cancelled", true, true, true, true, 100, 400, -1, "中断 +300M 3分前 維持中", "Cancelled +300M, 3m ago, holding"},
                    RunTextCase{"NotMeasured", true, true, false, false, 100, 0, -1, "3分前 測定できず", "3m ago, not measured"}),
    [](const testing::TestParamInfo<RunTextCase>& info) { return std::string(info.param.name); });

// --- on the main form ---------------------------------------------------------------------

class MeterGraphTest : public MainFormTest {
 protected:
  const HeadlessBackend::WindowRecord& Window() { return *platform->Window(form->Handle()); }
  void ShowMeter() {
    form->HookHotKeyHotKey(form->HookHotKey, 2);
    app->ProcessMessages();
  }
  void SetFreeMB(int64_t mb) { memory->status.availPhys = static_cast<uint64_t>(mb * MB); }
  // The line under the graph: the text painted after the two columns.
  std::string GraphLine() { return Window().painted.size() == 3 ? Window().painted[2].text : "<none>"; }
};

TEST_F(MeterGraphTest, HalfOfAn800MbGainGoneUnderASteadyRefillIsTimedExactly) {
  memory->status.totalPhys = 4096 * MB;
  SetFreeMB(1000);
  WriteSettings("[TrayIcon]\r\nResultFlag=0\r\nRefreshInterval=2000\r\n[Defrag]\r\nValue=8\r\n");
  Start();
  SetFreeMB(1800);  // what the run frees; read at its end
  form->HookHotKeyHotKey(form->HookHotKey, 1);
  const TRunMark* run = form->History().LastRun();
  ASSERT_TRUE(run && run->ended);
  EXPECT_EQ(run->GainMB(), 800);
  // Other programs take back 7 MB a second; refreshes every 2 s read it.
  for (int s = 2; s <= 70; s += 2) {
    SetFreeMB(1800 - 7 * s);
    platform->Advance(2000);
  }
  ASSERT_TRUE(run->halfGoneAfterMs);
  EXPECT_EQ(*run->halfGoneAfterMs, 57143) << "400 MB at 7 MB/s";
  ShowMeter();
  EXPECT_EQ(GraphLine(), "+800M 1分前 57秒で半減");
}

TEST_F(MeterGraphTest, ARunThatFreesNothingSaysSo) {
  WriteSettings("[TrayIcon]\r\nResultFlag=0\r\n[Defrag]\r\nValue=8\r\n");
  Start();
  form->HookHotKeyHotKey(form->HookHotKey, 1);
  ShowMeter();
  EXPECT_EQ(form->History().LastRun()->GainMB(), 0);
  EXPECT_EQ(GraphLine(), "0M 0秒前 効果なし");
}

TEST_F(MeterGraphTest, ACancelledRunIsMarkedAsSuch) {
  WriteSettings("[TrayIcon]\r\nResultFlag=0\r\n[Defrag]\r\nValue=64\r\n");
  Start();
  // A right click on the tray icon, served while the run lets messages through.
  platform->Post([this] {
    platform->TrayMouseEvent(TrayMouse::RightDown);
    platform->TrayMouseEvent(TrayMouse::RightUp);
  });
  form->HookHotKeyHotKey(form->HookHotKey, 1);
  ASSERT_LT(blocks.Commits(), 64);
  EXPECT_TRUE(form->History().LastRun()->cancelled);
  ShowMeter();
  EXPECT_EQ(GraphLine().rfind("中断 ", 0), 0u) << GraphLine();

  form->HookHotKeyHotKey(form->HookHotKey, 1);  // a whole run after it
  EXPECT_FALSE(form->History().LastRun()->cancelled);
  app->ProcessMessages();
  EXPECT_EQ(GraphLine().find("中断"), std::string::npos) << GraphLine();
}

// Every way a run starts leaves its mark.
enum class Start { Menu, HotKey, DoubleClick, LaterStart, Timer, LowMemory };
struct StartCase {
  const char* name;
  Start start;
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
class MeterGraphStartTest : public MeterGraphTest, public testing::WithParamInterface<StartCase> {};

TEST_P(MeterGraphStartTest, EveryRunIsMarkedWhateverStartedIt) {
  std::string settings = "[TrayIcon]\r\nResultFlag=0\r\n[Defrag]\r\nValue=4\r\n";
  if (GetParam().start == Start::Timer) settings += "AutoTime=1\r\n";
  if (GetParam().start == Start::LowMemory) settings += "AutoMemory=100\r\n";
  WriteSettings(settings);
  Start();
  platform->Advance(500);
  switch (GetParam().start) {
    case Start::Menu: form->M_10->Click(); break;
    case Start::HotKey: form->HookHotKeyHotKey(form->HookHotKey, 1); break;
    case Start::DoubleClick: form->TrayIconDblClick(form->TrayIcon); break;
    case Start::LaterStart: form->LaterStart("4"); break;
    case Start::Timer: platform->Advance(60000); break;
    case Start::LowMemory: platform->Advance(2000); break;  // 35 MB free, below 100
  }
  ASSERT_GE(blocks.Commits(), 1);
  ASSERT_GE(form->History().RunCount(), 1u);
  EXPECT_TRUE(form->History().LastRun()->ended);
  EXPECT_TRUE(form->History().LastRun()->Measured());
}

INSTANTIATE_TEST_SUITE_P(Starts, MeterGraphStartTest,
                         testing::Values(StartCase{"Menu", Start::Menu}, StartCase{"HotKey", Start::HotKey},
                                         StartCase{"DoubleClick", Start::DoubleClick},
                                         StartCase{"LaterStart", Start::LaterStart}, StartCase{"Timer", Start::Timer},
                                         StartCase{"LowMemory", Start::LowMemory}),
                         [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST_F(MeterGraphTest, NothingIsDrawnWhileHiddenAndShowingDrawsTheHistoryAtOnce) {
  WriteSettings("[TrayIcon]\r\nRefreshInterval=1000\r\n");
  Start();
  ShowMeter();
  form->HookHotKeyHotKey(form->HookHotKey, 2);  // hidden again
  const int paints = Window().paints;
  platform->Advance(5 * 60000);
  EXPECT_EQ(Window().paints, paints) << "painted while hidden";
  ShowMeter();
  EXPECT_EQ(Window().paints, paints + 1);
  // The line covers the last five minutes: half of the graph's width inside its frame, ending
  // at its right.
  int left = 1 << 30, right = 0;
  for (const WindowFill& f : Window().fills)
    if (f.left > kGraphLeft && f.right < kGraphLeft + kGraphWidth && f.top > kGraphTop) {
      left = std::min(left, f.left);
      right = std::max(right, f.right);
    }
  EXPECT_EQ(right, kGraphLeft + kGraphWidth - 1);
  EXPECT_NEAR(right - left, (kGraphWidth - 2) / 2, 2);
}

// The meter with its graph at the screen's resolution: the window grows, the five lines keep
// their places, the graph lies on whole pixels with lines of whole pixels, and its text fits.
class MeterGraphScaleTest : public MeterGraphTest, public testing::WithParamInterface<std::tuple<int, const char*>> {};

TEST_P(MeterGraphScaleTest, TheWindowGrowsTheFiguresStayAndTheGraphIsWholePixels) {
  const int dpi = std::get<0>(GetParam());
  auto s = [dpi](int v) { return ScaleForDpi(v, dpi); };
  platform->SetScreenDpi(dpi);
  WriteSettings(std::string("[TrayIcon]\r\nResultFlag=0\r\n[Defrag]\r\nValue=8\r\n[Etc]\r\nLanguage=") +
                std::get<1>(GetParam()) + "\r\n");
  Start();
  platform->Advance(60000);
  form->HookHotKeyHotKey(form->HookHotKey, 1);
  platform->Advance(60000);
  platform->SetCursorPos(1023, 767);
  ShowMeter();
  EXPECT_EQ(Window().width, s(132));
  EXPECT_EQ(Window().height, s(134));
  EXPECT_EQ(form->Left(), 1024 - s(132)) << "kept on the screen at its new size";
  EXPECT_EQ(form->Top(), 767 - s(134));
  ASSERT_EQ(Window().painted.size(), 3u);
  EXPECT_EQ(Window().painted[0].left, s(6));
  EXPECT_EQ(Window().painted[0].top, s(5));
  EXPECT_EQ(Window().painted[1].right, s(68));

  const int left = s(6), top = s(75), right = s(126), bottom = s(115);
  const int32_t line = form->L_Meter->Font.Color;
  ASSERT_FALSE(Window().fills.empty());
  bool frameTop = false, bands = false;
  for (const WindowFill& f : Window().fills) {
    EXPECT_GE(f.left, left);
    EXPECT_GE(f.top, top);
    EXPECT_LE(f.right, right);
    EXPECT_LE(f.bottom, bottom);
    EXPECT_LT(f.left, f.right);
    EXPECT_LT(f.top, f.bottom);
    if (f.color == line && f.top == top && f.left == left && f.right == right) {
      frameTop = true;
      EXPECT_EQ(f.bottom - f.top, s(1)) << "the frame's width";
    }
    if (f.color != line) {
      bands = true;
      EXPECT_GE(f.right - f.left, s(3)) << "a short run still shows";
    }
  }
  EXPECT_TRUE(frameTop);
  EXPECT_TRUE(bands);
  const WindowText& text = Window().painted[2];
  EXPECT_EQ(text.left, left);
  EXPECT_GE(text.top, bottom);
  EXPECT_LE(text.right, right);
  EXPECT_LE(text.bottom, Window().height);
  EXPECT_EQ(text.font.color, line);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, MeterGraphScaleTest,
                         testing::Combine(testing::Values(96, 144, 192), testing::Values("1", "2")),
                         [](const testing::TestParamInfo<std::tuple<int, const char*>>& info) {
                           return std::to_string(std::get<0>(info.param)) + "Dpi" +
                                  (std::string(std::get<1>(info.param)) == "2" ? "English" : "Japanese");
                         });

TEST_F(MeterGraphTest, OnTheWallpaperTheMarksStandOutFromTheLine) {
  for (bool transparent : {false, true}) {
    // A yellow window: on it the marks may not be yellow, on the wallpaper they may.
    WriteSettings(std::string("[TrayIcon]\r\nResultFlag=0\r\n[Defrag]\r\nValue=8\r\n[Window]\r\nBackColor=clYellow\r\n"
                              "FontColor=clBlack\r\nTransparent=") + (transparent ? "1" : "0") + "\r\n");
    Start();
    form->HookHotKeyHotKey(form->HookHotKey, 1);
    ShowMeter();
    EXPECT_EQ(Window().lastErase, transparent ? HeadlessBackend::WindowRecord::Erase::Wallpaper
                                              : HeadlessBackend::WindowRecord::Erase::Colour);
    std::vector<int32_t> bandColours;
    for (const WindowFill& f : Window().fills)
      if (f.color != clBlack) bandColours.push_back(f.color);
    ASSERT_FALSE(bandColours.empty()) << transparent;
    EXPECT_EQ(bandColours.front(), BandColor(clBlack, transparent ? std::nullopt : std::optional<int32_t>(clYellow)));
    EXPECT_GE(ColourDistance2(bandColours.front(), clBlack), 9 * 128 * 128);
    if (!transparent) {
      EXPECT_GE(ColourDistance2(bandColours.front(), clYellow), 9 * 103 * 103);
    }
    Quit();
  }
}

TEST_F(MeterGraphTest, TheCheckBoxTurnsTheGraphOffAndBringsBackTheClassicWindow) {
  Start();
  EXPECT_TRUE(form->HistoryGraph()) << "on when the settings file has no word of it";
  OpenSettingForm([&](TSettingForm& f) {
    EXPECT_TRUE(f.Chk_HistoryGraph->Checked());
    platform->Click(f.Chk_HistoryGraph->Handle());
    platform->Click(f.B_OK->Handle());
  });
  EXPECT_FALSE(form->HistoryGraph());
  EXPECT_EQ(form->Width(), 80);
  EXPECT_EQ(form->Height(), 75);
  EXPECT_NE(Settings().find("HistoryGraph=0"), std::string::npos) << Settings();
  ShowMeter();
  EXPECT_EQ(Window().painted.size(), 2u);
  EXPECT_TRUE(Window().fills.empty());
  Quit();

  Start();  // read back at the next start, and turned on again
  EXPECT_FALSE(form->HistoryGraph());
  EXPECT_EQ(form->Width(), 80);
  OpenSettingForm([&](TSettingForm& f) {
    EXPECT_FALSE(f.Chk_HistoryGraph->Checked());
    platform->Click(f.Chk_HistoryGraph->Handle());
    platform->Click(f.B_OK->Handle());
  });
  EXPECT_TRUE(form->HistoryGraph());
  EXPECT_EQ(form->Width(), 132);
  EXPECT_EQ(form->Height(), 134);
}

// A day at a 100 ms refresh interval with a run every three minutes, the meter shown for a
// minute each hour: the history, the handles and the heap stay as they were after the first
// four hours (by then the marks of the runs fill their ring).
TEST_F(MeterGraphTest, ADayAtATenthOfASecondKeepsMemoryAndHandlesFlat) {
  WriteSettings("[TrayIcon]\r\nResultFlag=0\r\nRefreshInterval=100\r\n[Defrag]\r\nValue=2\r\nAutoTime=3\r\n");
  memory->onQuery = [this] {
    // Free memory wanders between 300 and 600 MB.
    SetFreeMB(300 + static_cast<int64_t>(platform->TickCount() / 1000 % 300));
  };
  Start();
  struct Counts {
    size_t windows, timers, bitmaps, icons, samples, runs;
    bool operator==(const Counts&) const = default;
  };
  auto counts = [this] {
    return Counts{platform->LiveWindows(), platform->LiveTimers(), platform->LiveBitmaps(), platform->LiveIcons(),
                  form->History().Count(), form->History().RunCount()};
  };
  auto heap = [] {
#if defined(__GLIBC__)
    return static_cast<int64_t>(mallinfo2().uordblks);
#else
    return int64_t{0};
#endif
  };
  auto hour = [&] {
    ShowMeter();
    platform->Advance(60000);
    form->HookHotKeyHotKey(form->HookHotKey, 2);
    platform->Advance(59 * 60000);
    blocks.log.clear();  // the fake's own record of every block
  };
  for (int h = 0; h < 4; ++h) hour();
  const Counts settled = counts();
  const int64_t settledHeap = heap();
  EXPECT_EQ(settled.samples, TFigureHistory::kCapacity) << "an hour of seconds";
  EXPECT_EQ(settled.runs, TFigureHistory::kRunCapacity);
  const int paints = Window().paints;
  for (int h = 4; h < 24; ++h) hour();
  EXPECT_EQ(counts(), settled);
  EXPECT_LE(heap() - settledHeap, 16 * 1024) << "the heap grew by " << heap() - settledHeap << " bytes";
  EXPECT_GE(blocks.Commits(), 2 * 24 * 20 - 2) << "a run every three minutes";
  // Drawn only in the minute it was shown each hour.
  EXPECT_LE(Window().paints - paints, 20 * 600 + 20);
  EXPECT_GE(Window().paints - paints, 20 * 500);
}

}  // namespace
