// The pop-up meter window: single click against double click on the virtual clock, placement
// at the pointer, what is painted, the wallpaper background, and the mouse on the window.
#include <ostream>
#include <string>
#include <vector>

#include "app/figure_texts.h"
#include "framework/dpi.h"
#include "tests/unit/main_form_fixture.h"

namespace {

using Erase = HeadlessBackend::WindowRecord::Erase;

// The classic meter, 80 × 75 with its two columns: the graph under them, and the larger window
// that holds it, are tested in meter_graph_test.cpp.
class PopupMeterTest : public MainFormTest {
 protected:
  PopupMeterTest() { WriteSettings("[Window]\r\nHistoryGraph=0\r\n"); }
  void Click() {
    platform->TrayMouseEvent(TrayMouse::LeftDown);
    platform->TrayMouseEvent(TrayMouse::LeftUp);
  }
  void DoubleClick() {
    Click();
    platform->TrayMouseEvent(TrayMouse::LeftDoubleClick);
    platform->TrayMouseEvent(TrayMouse::LeftUp);
  }
  const HeadlessBackend::WindowRecord& Window() { return *platform->Window(form->Handle()); }
  void MouseOnWindow(uint32_t msg, int x, int y) {
    platform->Send(form->Handle(), msg, 0, MousePoint(x, y));
  }
};

TEST_F(PopupMeterTest, SingleClickShowsTheWindowAfterTheDoubleClickTime) {
  Start();
  platform->SetDoubleClickTime(400);
  platform->SetCursorPos(300, 200);
  Click();
  EXPECT_TRUE(form->Timer1->Enabled());
  EXPECT_EQ(form->Timer1->Interval(), 400u);
  platform->Advance(399);
  EXPECT_FALSE(form->Visible());
  platform->Advance(1);
  EXPECT_TRUE(form->Visible());
  EXPECT_TRUE(Window().visible);
  EXPECT_FALSE(form->Timer1->Enabled()) << "the delay fires once";
  EXPECT_EQ(form->Left(), 300);
  EXPECT_EQ(form->Top(), 200);
  // The next click hides it, after the delay again.
  Click();
  platform->Advance(400);
  EXPECT_FALSE(form->Visible());
}

TEST_F(PopupMeterTest, SecondClickWhileTheDelayRunsIsIgnored) {
  Start();
  platform->SetDoubleClickTime(400);
  Click();
  platform->Advance(300);
  platform->TrayMouseEvent(TrayMouse::LeftDown);  // not quick enough for a double click
  platform->TrayMouseEvent(TrayMouse::LeftUp);
  platform->Advance(100);
  EXPECT_TRUE(form->Visible()) << "the second click restarted the delay";
  platform->Advance(1000);
  EXPECT_TRUE(form->Visible()) << "the second click toggled too";
}

TEST_F(PopupMeterTest, DoubleClickOptimisesTheSetAmountAndLeavesTheWindowAlone) {
  WriteSettings("[Defrag]\r\nValue=5\r\n");
  Start();
  DoubleClick();
  EXPECT_EQ(blocks.Commits(), 5);
  EXPECT_TRUE(form->DblClicked());
  platform->Advance(2000);
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(form->Timer1->Enabled());
}

TEST_F(PopupMeterTest, WindowIsPlacedAtThePointerAndKeptOnTheScreen) {
  struct Case {
    int dpi, x, y;
    int left, top;
  } cases[] = {
      {96, 100, 100, 100, 100},
      {96, 1014, 100, 944, 100},  // 10 pixels from the right: the right edges meet
      {96, 944, 693, 944, 693},   // exactly fits
      {96, 945, 694, 944, 619},   // one over in each direction
      {96, 100, 760, 100, 685},   // near the bottom: its bottom edge at the pointer
      {96, 1023, 767, 944, 692},
      {144, 1014, 760, 904, 647},  // 120 x 113 at 150 %
  };
  for (const Case& c : cases) {
    platform->SetScreenDpi(c.dpi);
    Start();
    platform->SetCursorPos(c.x, c.y);
    form->HookHotKeyHotKey(form->HookHotKey, 2);
    EXPECT_EQ(form->Left(), c.left) << c.dpi << " " << c.x << "," << c.y;
    EXPECT_EQ(form->Top(), c.top) << c.dpi << " " << c.x << "," << c.y;
    EXPECT_EQ(form->Width(), c.dpi == 96 ? 80 : 120);
    EXPECT_EQ(form->Height(), c.dpi == 96 ? 75 : 113);
    Quit();
  }
}

// Layouts of two and three monitors (work areas less a 40-pixel task bar at the bottom of
// each), with monitors left of and above the primary one at negative coordinates.
struct MonitorCase {
  const char* name;
  std::vector<HeadlessBackend::Monitor> monitors;
  int x, y;        // the pointer
  int left, top;   // where the meter goes
};

class PopupMeterMonitorTest : public PopupMeterTest, public testing::WithParamInterface<MonitorCase> {};

TEST_P(PopupMeterMonitorTest, StaysInsideTheWorkAreaOfTheMonitorUnderThePointer) {
  const MonitorCase& c = GetParam();
  platform->SetMonitors(c.monitors);
  Start();
  platform->SetCursorPos(c.x, c.y);
  form->HookHotKeyHotKey(form->HookHotKey, 2);
  EXPECT_EQ(form->Left(), c.left);
  EXPECT_EQ(form->Top(), c.top);
}

HeadlessBackend::Monitor MonitorAt(int left, int top, int width, int height) {
  return {{left, top, left + width, top + height}, {left, top, left + width, top + height - 40}};
}

const std::vector<HeadlessBackend::Monitor> kLeftOfPrimary = {MonitorAt(0, 0, 1024, 768),
                                                              MonitorAt(-1280, -256, 1280, 1024)};
const std::vector<HeadlessBackend::Monitor> kThree = {
    MonitorAt(0, 0, 1920, 1080), MonitorAt(-1024, 0, 1024, 768), MonitorAt(0, -900, 1600, 900)};

INSTANTIATE_TEST_SUITE_P(
    Layouts, PopupMeterMonitorTest,
    testing::Values(
        MonitorCase{"PrimaryMiddle", kLeftOfPrimary, 100, 100, 100, 100},
        MonitorCase{"PrimaryBottomRight", kLeftOfPrimary, 1020, 720, 944, 645},
        MonitorCase{"LeftMonitorMiddle", kLeftOfPrimary, -600, 100, -600, 100},
        // At the right edge of the left monitor: kept on it, not pushed onto the primary.
        MonitorCase{"LeftMonitorRightEdge", kLeftOfPrimary, -10, 100, -80, 100},
        // Above its task bar at the bottom of the left monitor (work area ends at 728).
        MonitorCase{"LeftMonitorBottom", kLeftOfPrimary, -1280, 700, -1280, 625},
        MonitorCase{"LeftMonitorTopLeftCorner", kLeftOfPrimary, -1280, -256, -1280, -256},
        MonitorCase{"ThreeBigPrimaryRight", kThree, 1900, 500, 1840, 500},
        MonitorCase{"ThreeLeft", kThree, -5, 700, -80, 625},
        MonitorCase{"ThreeAboveBottomRight", kThree, 1599, -41, 1520, -116},
        MonitorCase{"ThreeAboveTop", kThree, 10, -900, 10, -900}),
    [](const testing::TestParamInfo<MonitorCase>& info) { return std::string(info.param.name); });

TEST_F(PopupMeterTest, LabelsArePaintedInTheWindowColoursAndFollowEveryRefresh) {
  WriteSettings("[Window]\r\nBackColor=clNavy\r\nFontColor=clYellow\r\nHistoryGraph=0\r\n");
  Start();
  form->HookHotKeyHotKey(form->HookHotKey, 2);
  app->ProcessMessages();
  ASSERT_EQ(Window().painted.size(), 2u);
  EXPECT_EQ(Window().color, clNavy);
  EXPECT_EQ(Window().lastErase, Erase::Colour);
  const WindowText names = Window().painted[0];
  const WindowText values = Window().painted[1];
  EXPECT_EQ(names.text, "CPU\r\nSYS\r\nUSR\r\nGDI\r\nMEM");
  EXPECT_EQ(names.left, 6);
  EXPECT_EQ(names.top, 5);
  EXPECT_FALSE(names.rightAligned);
  EXPECT_EQ(values.text, MeterValuesText(form->CurrentFigures()));
  EXPECT_EQ(values.right, 68);
  EXPECT_EQ(values.top, 5);
  EXPECT_TRUE(values.rightAligned);
  for (const WindowText& t : Window().painted) {
    EXPECT_EQ(t.font.color, clYellow);
    EXPECT_EQ(t.font.name, "MS Sans Serif");
  }

  const int paints = Window().paints;
  memory->status.availPhys = 77 * MB;
  form->SystemProbe->Refresh();
  app->ProcessMessages();
  EXPECT_EQ(Window().paints, paints + 1);
  EXPECT_NE(Window().painted[1].text.find("77M"), std::string::npos);

  form->Hide();
  memory->status.availPhys = 12 * MB;
  form->SystemProbe->Refresh();
  app->ProcessMessages();
  EXPECT_EQ(Window().paints, paints + 1) << "painted while hidden";
}

TEST_F(PopupMeterTest, TransparentWindowShowsTheWallpaperAlsoAfterAMove) {
  for (bool transparent : {false, true}) {
    WriteSettings(std::string("[Window]\r\nTransparent=") + (transparent ? "1" : "0") + "\r\n");
    Start();
    form->HookHotKeyHotKey(form->HookHotKey, 2);
    app->ProcessMessages();
    EXPECT_EQ(Window().lastErase, transparent ? Erase::Wallpaper : Erase::Colour);
    const int invalidations = Window().invalidations;
    platform->Send(form->Handle(), WM_MOVE_MSG, 0, MousePoint(10, 10));
    EXPECT_EQ(Window().invalidations, invalidations + (transparent ? 1 : 0)) << transparent;
    app->ProcessMessages();
    EXPECT_EQ(Window().lastErase, transparent ? Erase::Wallpaper : Erase::Colour);
    Quit();
  }
}

TEST_F(PopupMeterTest, LeftButtonDragsRightButtonHidesMiddleDoesNothing) {
  Start();
  form->HookHotKeyHotKey(form->HookHotKey, 2);
  app->ProcessMessages();
  const WindowText names = Window().painted[0];
  const WindowText values = Window().painted[1];
  const std::pair<int, int> places[] = {{2, 70},  // the form itself
                                        {names.left + 1, names.top + 1},
                                        {values.right - 1, values.top + 1}};
  int drags = 0;
  for (auto [x, y] : places) {
    MouseOnWindow(WM_LBUTTONDOWN_MSG, x, y);
    EXPECT_EQ(Window().drags, ++drags) << x << "," << y;
  }
  MouseOnWindow(WM_MBUTTONDOWN_MSG, names.left + 1, names.top + 1);
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(Window().drags, drags);
  MouseOnWindow(WM_RBUTTONDOWN_MSG, values.right - 1, values.top + 1);
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(Window().visible);
}

// The window and its two columns from their 96-DPI layout, at the screen's resolution.
struct ScaleCase {
  int dpi;
  int width, height;
  int namesLeft, top, valuesRight;
  int lineHeight;  // of the 9-point font: the headless font is (points × DPI / 72) high, plus one
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.dpi << " DPI"; }

class PopupMeterScaleTest : public PopupMeterTest, public testing::WithParamInterface<ScaleCase> {};

TEST_P(PopupMeterScaleTest, SizesPlacesAndFontsScaleFromThe96DpiLayout) {
  const ScaleCase& c = GetParam();
  platform->SetScreenDpi(c.dpi);
  Start();
  platform->SetCursorPos(1023, 767);  // bottom right: kept on the screen at its scaled size
  form->HookHotKeyHotKey(form->HookHotKey, 2);
  app->ProcessMessages();
  EXPECT_EQ(Window().width, c.width);
  EXPECT_EQ(Window().height, c.height);
  EXPECT_EQ(form->Left(), 1024 - c.width);
  EXPECT_EQ(form->Top(), 767 - c.height);
  ASSERT_EQ(Window().painted.size(), 2u);
  const WindowText names = Window().painted[0];
  const WindowText values = Window().painted[1];
  EXPECT_EQ(names.left, c.namesLeft);
  EXPECT_EQ(names.top, c.top);
  EXPECT_EQ(values.top, c.top);
  EXPECT_EQ(values.right, c.valuesRight);
  for (const WindowText& t : {names, values}) {
    EXPECT_EQ(t.font.size, 9) << "the backend sizes points at the screen's resolution";
    EXPECT_EQ(t.bottom - t.top, 5 * c.lineHeight);
  }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, PopupMeterScaleTest,
                         testing::Values(ScaleCase{96, 80, 75, 6, 5, 68, 13},
                                         ScaleCase{120, 100, 94, 8, 6, 85, 16},
                                         ScaleCase{144, 120, 113, 9, 8, 102, 19},
                                         ScaleCase{192, 160, 150, 12, 10, 136, 25}));

// A value too wide for the room left of x = 68 would run into the names ("MEM" over the first
// digits reads as another number): both columns then take a smaller size, together.
struct FitCase {
  int dpi;
  int64_t freeMB;
  int points;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.freeMB << " MB at " << c.dpi << " DPI"; }

class PopupMeterFitTest : public PopupMeterTest, public testing::WithParamInterface<FitCase> {};

TEST_P(PopupMeterFitTest, ValuesClearTheNamesWholeAndLevelWithThem) {
  const FitCase& c = GetParam();
  platform->SetScreenDpi(c.dpi);
  Start();
  memory->status.availPhys = static_cast<uint64_t>(c.freeMB * MB);
  form->SystemProbe->Refresh();
  form->HookHotKeyHotKey(form->HookHotKey, 2);
  app->ProcessMessages();
  ASSERT_EQ(Window().painted.size(), 2u);
  const WindowText names = Window().painted[0];
  const WindowText values = Window().painted[1];
  EXPECT_NE(values.text.find("\r\n" + std::to_string(c.freeMB) + "M"), std::string::npos)
      << "the exact figure: " << values.text;
  EXPECT_EQ(values.font.size, c.points);
  EXPECT_EQ(names.font.size, c.points) << "the rows would not stay level";
  EXPECT_EQ(values.right, ScaleForDpi(68, c.dpi)) << "the right edge stays";
  EXPECT_GE(values.left, names.right + ScaleForDpi(3, c.dpi)) << "the value runs into the names";
  // One point larger would not have fitted.
  if (c.points < 9) {
    FontSpec larger = values.font;
    larger.size = c.points + 1;
    const int valuesLeft = values.right - platform->MeasureText(values.text, larger).x;
    const int namesRight = names.left + platform->MeasureText(names.text, larger).x;
    EXPECT_LT(valuesLeft, namesRight + ScaleForDpi(3, c.dpi)) << "made smaller than needed";
  }
}

// Headless widths: half the font's height per character.
INSTANTIATE_TEST_SUITE_P(Values, PopupMeterFitTest,
                         testing::Values(FitCase{96, 23476, 9}, FitCase{96, 1234567, 8},
                                         FitCase{96, 2147483647, 7},  // the largest figure
                                         FitCase{144, 23476, 9}, FitCase{144, 1234567, 8},
                                         FitCase{192, 1234567, 8}));

TEST_F(PopupMeterTest, ColumnsComeBackToNinePointsWhenTheValueIsShortAgain) {
  Start();
  memory->status.availPhys = static_cast<uint64_t>(1234567 * MB);
  form->SystemProbe->Refresh();
  form->HookHotKeyHotKey(form->HookHotKey, 2);
  app->ProcessMessages();
  ASSERT_EQ(Window().painted.size(), 2u);
  EXPECT_EQ(Window().painted[1].font.size, 8);
  memory->status.availPhys = 512 * MB;
  form->SystemProbe->Refresh();  // refreshed while shown
  app->ProcessMessages();
  EXPECT_EQ(Window().painted[0].font.size, 9);
  EXPECT_EQ(Window().painted[1].font.size, 9);
}

// The system moves the shown window to a screen of 144 DPI: it takes the bounds suggested for it
// there and paints its columns at that resolution; shown again, it takes the size of the monitor
// under the pointer.
TEST_F(PopupMeterTest, ChangeOfResolutionTakesTheSuggestedBoundsAndScalesTheColumns) {
  platform->SetMonitors({{{0, 0, 1280, 1024}, {0, 0, 1280, 984}, 96},
                         {{1280, 0, 2560, 1024}, {1280, 0, 2560, 984}, 144}});
  Start();
  platform->SetCursorPos(100, 100);
  form->HookHotKeyHotKey(form->HookHotKey, 2);
  app->ProcessMessages();
  const int invalidations = Window().invalidations;
  SuggestedBounds bounds{1300, 90, 1420, 203};
  EXPECT_EQ(platform->Send(form->Handle(), WM_DPICHANGED_MSG, 144 | (144 << 16),
                           reinterpret_cast<intptr_t>(&bounds)),
            0);
  EXPECT_EQ(form->Dpi(), 144);
  EXPECT_EQ((std::vector<int>{Window().left, Window().top, Window().width, Window().height}),
            (std::vector<int>{1300, 90, 120, 113}));
  EXPECT_GT(Window().invalidations, invalidations);
  app->ProcessMessages();
  ASSERT_EQ(Window().painted.size(), 2u);
  const WindowText names = Window().painted[0];
  const WindowText values = Window().painted[1];
  EXPECT_EQ(names.left, 9);
  EXPECT_EQ(values.right, 102);
  // The screen's resolution is still 96: the form gives the font's height for its own.
  EXPECT_EQ(names.font.height, 18);
  EXPECT_EQ(names.bottom - names.top, 5 * 19);

  form->HookHotKeyHotKey(form->HookHotKey, 2);  // hidden
  platform->SetCursorPos(1400, 200);
  form->HookHotKeyHotKey(form->HookHotKey, 2);  // shown again on the same monitor
  EXPECT_EQ((std::vector<int>{form->Left(), form->Top(), form->Width(), form->Height()}),
            (std::vector<int>{1400, 200, 120, 113}));
  form->HookHotKeyHotKey(form->HookHotKey, 2);
  platform->SetCursorPos(200, 200);
  form->HookHotKeyHotKey(form->HookHotKey, 2);  // and on the other
  EXPECT_EQ((std::vector<int>{form->Left(), form->Top(), form->Width(), form->Height()}),
            (std::vector<int>{200, 200, 80, 75}));
  EXPECT_EQ(form->Dpi(), 96);
}

// Shown on a monitor of another scale than the last, the meter is sized for it before it is kept
// inside its work area, so that the system, once it lies there, has nothing to scale: at the
// corner of a 200 % monitor it is 160 × 150 and whole on screen.
TEST_F(PopupMeterTest, IsSizedForTheMonitorUnderThePointerBeforeItIsKeptInsideIt) {
  platform->SetMonitors({{{0, 0, 1024, 768}, {0, 0, 1024, 728}, 96},
                         {{1024, 0, 2048, 768}, {1024, 0, 2048, 728}, 192}});
  Start();
  struct Showing {
    int x, y, dpi;
    std::vector<int> bounds;
  } showings[] = {{2040, 720, 192, {2048 - 160, 720 - 150, 160, 150}},
                  {1000, 700, 96, {1024 - 80, 700 - 75, 80, 75}},
                  {1030, 10, 192, {1030, 10, 160, 150}}};
  for (const Showing& s : showings) {
    SCOPED_TRACE(std::to_string(s.x) + ", " + std::to_string(s.y));
    platform->SetCursorPos(s.x, s.y);
    form->HookHotKeyHotKey(form->HookHotKey, 2);
    ASSERT_TRUE(form->Visible());
    EXPECT_EQ(form->Dpi(), s.dpi);
    EXPECT_EQ((std::vector<int>{Window().left, Window().top, Window().width, Window().height}), s.bounds);
    app->ProcessMessages();
    ASSERT_EQ(Window().painted.size(), 2u);
    // At the screen's resolution the backend sizes the points itself.
    EXPECT_EQ(Window().painted[0].font.height, s.dpi == 96 ? 0 : PointsToPixels(9, s.dpi));
    form->HookHotKeyHotKey(form->HookHotKey, 2);  // hidden
  }
}

TEST_F(PopupMeterTest, ClosingTheWindowOnlyHidesIt) {
  Start();
  form->HookHotKeyHotKey(form->HookHotKey, 2);
  platform->Send(form->Handle(), WM_CLOSE_MSG);
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(platform->QuitRequested());
}

}  // namespace
