// The rules that place and size the tray picture's texts at the shell's small-icon size, and
// the unit a figure too wide for the picture is shown in.
#include "app/tray_geometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// ---- the text of a figure ----

struct FigureTextCase {
  int32_t number;
  const char* text;
};

class TrayFigureTextTest : public testing::TestWithParam<FigureTextCase> {};

TEST_P(TrayFigureTextTest, NumbersThatFitStayAndWiderOnesChangeUnitRoundingDown) {
  EXPECT_EQ(TrayFigureText(GetParam().number), GetParam().text) << GetParam().number;
}

INSTANTIATE_TEST_SUITE_P(
    Units, TrayFigureTextTest,
    testing::Values(
        // drawn as they always were
        FigureTextCase{-1, "-1"}, FigureTextCase{0, "0"}, FigureTextCase{9, "9"},
        FigureTextCase{100, "100"}, FigureTextCase{999, "999"},
        // one decimal of a gigabyte, the rest dropped: never more than is free
        FigureTextCase{1000, "0.9G"}, FigureTextCase{1023, "0.9G"}, FigureTextCase{1024, "1.0G"},
        FigureTextCase{1126, "1.0G"}, FigureTextCase{1127, "1.1G"}, FigureTextCase{9727, "9.4G"},
        FigureTextCase{9728, "9.5G"}, FigureTextCase{10239, "9.9G"},
        // whole gigabytes from 10 GB
        FigureTextCase{10240, "10G"}, FigureTextCase{23657, "23G"}, FigureTextCase{24575, "23G"},
        FigureTextCase{102400, "100G"}, FigureTextCase{1023999, "999G"},
        // terabytes by the same rule, up to the largest figure there is
        FigureTextCase{1024000, "0.9T"}, FigureTextCase{1048576, "1.0T"},
        FigureTextCase{10485760, "10T"}, FigureTextCase{2147483647, "2047T"}));

// ---- sizes and places at the four common resolutions ----

// Widths as the headless backend models them: each character half as wide as the font is high
// (rounded up), one pixel more in bold.
int ModelWidth(const std::string& text, int height, bool bold) {
  return static_cast<int>(text.size()) * ((height + 1) / 2 + (bold ? 1 : 0));
}

struct PlacementCase {
  int dpi, size;                  // the resolution and the small-icon size it brings
  int figureFont, smallFont;      // pixels
  // PosX 3, PosY −2: "7" at its place; "-1" and "42" ended at the right edge where their
  // place leaves too little room; three digits fitted
  int oneDigitX, negativeX, twoDigitX, digitY, threeDigitX, threeDigitY, threeDigitFont;
  int bannerX, bannerY;           // a banner frame whose text starts at 7 (at 16 × 16)
};

class TrayPlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(TrayPlacementTest, EverythingScalesFromThe16PixelPicture) {
  const PlacementCase& c = GetParam();
  const TrayGeometry g(c.size);
  EXPECT_EQ(g.PictureSize(), c.size);
  EXPECT_EQ(g.FigureFontHeight(), c.figureFont);
  EXPECT_EQ(g.SmallFontHeight(), c.smallFont);

  struct Expect {
    int32_t number;
    const char* text;
    int x, y, points, height;
    bool bold;
  } expected[] = {
      {7, "7", c.oneDigitX, c.digitY, 10, c.figureFont, true},
      {-1, "-1", c.negativeX, c.digitY, 10, c.figureFont, true},
      {42, "42", c.twoDigitX, c.digitY, 10, c.figureFont, true},
      {100, "100", c.threeDigitX, c.threeDigitY, 9, c.threeDigitFont, false},
      {999, "999", c.threeDigitX, c.threeDigitY, 9, c.threeDigitFont, false},
  };
  for (const Expect& e : expected) {
    const TrayText t = g.Figure(e.number, 3, -2, ModelWidth);
    EXPECT_EQ(t.text, e.text) << c.dpi;
    EXPECT_EQ(t.x, e.x) << c.dpi << " " << e.text;
    EXPECT_EQ(t.y, e.y) << c.dpi << " " << e.text;
    EXPECT_EQ(t.points, e.points) << c.dpi << " " << e.text;
    EXPECT_EQ(t.height, e.height) << c.dpi << " " << e.text;
    EXPECT_EQ(t.bold, e.bold) << c.dpi << " " << e.text;
  }
  const TrayText banner = g.Banner("SYS", 7);
  EXPECT_EQ(banner.text, "SYS");
  EXPECT_EQ(banner.x, c.bannerX) << c.dpi;
  EXPECT_EQ(banner.y, c.bannerY) << c.dpi;
  EXPECT_EQ(banner.height, c.figureFont) << c.dpi;
  EXPECT_TRUE(banner.bold);
}

// Lengths at 16 × 16 times size / 16, halves rounded away from zero: 7 → 8.75, −1 → −1.25,
// 4 → 5, 3 → 3.75 at 20 pixels; 13 → 19.5, 7 → 10.5, −1 → −1.5, 3 → 4.5 at 24. "-1" in bold
// is 16, 18, 22 and 28 wide, ending at the right edge before PosX moves it; "42" too at 16
// (1 + 16 > 16). Three digits take 10, 12, 16 and 20 pixel fonts, centred, their foot at
// 12, 15, 18 and 24.
INSTANTIATE_TEST_SUITE_P(
    Resolutions, TrayPlacementTest,
    testing::Values(PlacementCase{96, 16, 13, 12, 7, 3, 3, -1, 3, 2, 10, 7, 1},
                    PlacementCase{120, 20, 16, 15, 9, 6, 5, -1, 5, 3, 12, 9, 1},
                    PlacementCase{144, 24, 20, 18, 11, 7, 6, -2, 5, 2, 16, 11, 2},
                    PlacementCase{192, 32, 26, 24, 14, 10, 8, -2, 7, 4, 20, 14, 2}));

// ---- a figure in another unit always fits ----

struct FitCase {
  int size;
  int32_t number;
  const char* text;
  int height, x, y;  // PosX and PosY 0
};

class TrayFitTest : public testing::TestWithParam<FitCase> {};

TEST_P(TrayFitTest, ShrinksUntilTheWholeTextFitsAndKeepsItsFootAndCentre) {
  const FitCase& c = GetParam();
  const TrayText t = TrayGeometry(c.size).Figure(c.number, 0, 0, ModelWidth);
  EXPECT_EQ(t.text, c.text);
  EXPECT_EQ(t.height, c.height) << c.size << " " << c.text;
  EXPECT_EQ(t.x, c.x) << c.size << " " << c.text;
  EXPECT_EQ(t.y, c.y) << c.size << " " << c.text;
  EXPECT_FALSE(t.bold);
  EXPECT_LE(t.x + ModelWidth(t.text, t.height, false), c.size) << "cut at the right edge";
}

// In the model "9.5G" needs characters of 4 pixels at 16 (an 8-pixel font), 5 at 20, 6 at 24
// and 8 at 32; "23G" one third of the width, centred when it leaves a pixel over (30 of 32).
// The foot stays where the 9-point figures end: (2 + 12) scaled.
INSTANTIATE_TEST_SUITE_P(
    Sizes, TrayFitTest,
    testing::Values(FitCase{16, 9728, "9.5G", 8, 0, 6}, FitCase{16, 23657, "23G", 10, 0, 4},
                    FitCase{20, 9728, "9.5G", 10, 0, 8}, FitCase{24, 9728, "9.5G", 12, 0, 9},
                    FitCase{24, 23657, "23G", 16, 0, 5}, FitCase{32, 9728, "9.5G", 16, 0, 12},
                    FitCase{32, 23657, "23G", 20, 1, 8}));

TEST(TrayFitEdgesTest, OffsetsMoveAFittedTextAndTooNarrowAPictureStopsAtTheSmallestFont) {
  // PosX and PosY move it like any figure: scaled by 24 / 16.
  const TrayText moved = TrayGeometry(24).Figure(23657, 2, -2, ModelWidth);
  EXPECT_EQ(moved.x, 3);
  EXPECT_EQ(moved.y, 2);

  // A measure that never fits: the search ends at 7 pixels (scaled) rather than vanishing.
  auto never = [](const std::string&, int, bool) { return 1000; };
  EXPECT_EQ(TrayGeometry(16).Figure(5000, 0, 0, never).height, 7);
  EXPECT_EQ(TrayGeometry(32).Figure(5000, 0, 0, never).height, 14);
  EXPECT_EQ(TrayGeometry(32).Figure(5000, 0, 0, never).x, 0);

  // A nonsense size from the system is taken as 16.
  EXPECT_EQ(TrayGeometry(0).PictureSize(), 16);
}

}  // namespace
