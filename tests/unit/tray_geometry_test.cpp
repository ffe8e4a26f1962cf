// The tray picture's texts: the unit a figure too wide for the picture is shown in, the glyphs
// they are drawn in, and where and in which style they are placed at each small-icon size.
#include "app/tray_geometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/tray_glyphs.h"
#include "tests/unit/tray_picture.h"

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

// ---- every text the tray shows, at every size ----

// The figures: resources and CPU usage (0–100, and -1 for a missing counter), the progress of a
// run (even numbers up to 100), free memory in every form it takes.
std::vector<int32_t> EveryFigure() {
  std::vector<int32_t> figures{-1};
  for (int32_t mb = 0; mb <= 999; ++mb) figures.push_back(mb);
  for (int32_t mb : {1000, 1024, 9728, 10239, 10240, 23657, 101375, 102400, 1023999, 1048576,
                     10485760, 104857599})
    figures.push_back(mb);
  return figures;
}

// The banners: the names of the figures hotkey 3 moves on to, and a result.
const char* const kBanners[] = {"USER", "GDI", "CPU", "MEM", "SYS", "35M → 120M", "23618M → 24001M"};

class TrayTextsTest : public testing::TestWithParam<int> {};

TEST_P(TrayTextsTest, EveryFigureIsDrawnWholeInsideThePictureInTheWidestStyleThatFits) {
  const int size = GetParam();
  const TrayGeometry geometry(size);
  const std::vector<GlyphStyle> styles = TrayGlyphStyles(size);
  for (int32_t number : EveryFigure()) {
    const TrayText t = geometry.Figure(number, 0, 0);
    ASSERT_EQ(t.text, TrayFigureText(number));
    const int width = TrayTextWidth(t.text, t.style);
    // Inside the picture, with every glyph whole: read back as written, where it was put.
    ASSERT_GE(t.x, 0) << t.text;
    ASSERT_LE(t.x + width, size) << t.text << " cut at the right edge";
    ASSERT_GE(t.y, 0) << t.text;
    ASSERT_LE(t.y + t.style.height, size) << t.text << " cut at the foot";
    const auto read = tray_picture::Read(tray_picture::Reference(size, t, 1, 0), size, 0);
    ASSERT_TRUE(read) << t.text << " does not read as whole glyphs";
    ASSERT_EQ(read->text, t.text);
    ASSERT_EQ(read->x, t.x) << t.text;
    ASSERT_EQ(read->y, t.y) << t.text;
    // Centred, and in the widest style in which it fits.
    ASSERT_LE(std::abs((size - width) - 2 * t.x), 1) << t.text;
    for (const GlyphStyle& wider : styles) {
      if (wider == t.style) break;
      ASSERT_GT(TrayTextWidth(t.text, wider), size) << t.text << " would fit a wider style";
    }
  }
}

TEST_P(TrayTextsTest, BannersHaveAGlyphForEveryCharacterAndStayInsideFromTopToBottom) {
  const int size = GetParam();
  const TrayGeometry geometry(size);
  for (const char* text : kBanners) {
    const TrayText t = geometry.Banner(text, 0);
    EXPECT_EQ(t.style, TrayGlyphStyles(size).front()) << text;
    EXPECT_GE(t.y, 0) << text;
    EXPECT_LE(t.y + t.style.height, size) << text;
    // The whole banner, read on a strip wide enough for it.
    const int width = TrayTextWidth(text, t.style);
    const int side = std::max(size, width + 2);
    const TrayText across{text, 1, t.y, t.style};
    const auto read = tray_picture::Read(tray_picture::Reference(side, across, 1, 0), side, 0, size);
    ASSERT_TRUE(read) << text;
    EXPECT_EQ(read->text, text);
    // Its last frame (at -10 pixels a byte of the Japanese code page, at 16 × 16) has left the
    // picture: the arrow takes two bytes, a character here one.
    const int bytes = static_cast<int>(std::string(text).size()) - (std::string(text).find("→") != std::string::npos ? 1 : 0);
    EXPECT_LE(geometry.Banner(text, -10 * bytes).x + width, 0) << text << " still shows at the end";
  }
}

// The shell's small-icon sizes from 100 % to 200 %, one of 250 % and two odd ones.
INSTANTIATE_TEST_SUITE_P(Sizes, TrayTextsTest, testing::Values(16, 20, 24, 28, 32, 40, 18, 22));

// ---- the glyphs ----

// A glyph's pixels, in its own box.
std::vector<bool> GlyphPixels(const std::string& c, const GlyphStyle& style) {
  const int width = TrayTextWidth(c, style);
  std::vector<bool> pixels(static_cast<size_t>(width * style.height));
  for (const InkRect& r : TrayTextInk(c, style, 0, 0)) {
    EXPECT_TRUE(r.left >= 0 && r.right <= width && r.top >= 0 && r.bottom <= style.height)
        << c << " draws outside its box";
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, style.height); ++y)
      for (int x = std::max(r.left, 0); x < std::min(r.right, width); ++x)
        pixels[static_cast<size_t>(y * width + x)] = true;
  }
  return pixels;
}

TEST(TrayGlyphsTest, EveryStyleOfEverySizeTellsEveryCharacterFromEveryOther) {
  for (int size = 12; size <= 48; ++size) {
    for (const GlyphStyle& style : TrayGlyphStyles(size)) {
      std::vector<std::vector<bool>> seen;
      for (const std::string& c : tray_picture::Characters()) {
        ASSERT_TRUE(HasTrayGlyph(c == "→" ? U'\u2192' : static_cast<char32_t>(c[0]))) << c;
        std::vector<bool> pixels = GlyphPixels(c, style);
        const int width = TrayTextWidth(c, style);
        // Its ink spans its width: the gap after it is the only blank between two glyphs.
        for (int x : {0, width - 1}) {
          bool inked = false;
          for (int y = 0; y < style.height; ++y) inked = inked || pixels[static_cast<size_t>(y * width + x)];
          ASSERT_TRUE(inked) << c << " at " << size << ": blank column " << x;
        }
        for (const auto& other : seen)
          ASSERT_NE(pixels, other) << c << " looks like another character at " << size;
        seen.push_back(std::move(pixels));
      }
    }
  }
}

TEST(TrayGlyphsTest, StrokesGrowWithThePictureAndNarrowerStylesComeAfterWiderOnes) {
  int stem = 0;
  for (int size : {16, 20, 24, 28, 32, 40}) {
    const std::vector<GlyphStyle> styles = TrayGlyphStyles(size);
    EXPECT_GE(styles.front().stem, stem) << size;
    stem = styles.front().stem;
    for (size_t i = 1; i < styles.size(); ++i)
      EXPECT_TRUE(styles[i].width < styles[i - 1].width ||
                  (styles[i].width == styles[i - 1].width && styles[i].gap < styles[i - 1].gap))
          << size;
    EXPECT_EQ(styles.back().width, 3) << size;
  }
  EXPECT_EQ(TrayGlyphStyles(16).front().stem, 2);
  EXPECT_EQ(TrayGlyphStyles(32).front().stem, 3);
}

// What a user sees at 100 % of the two figures that were cut when a system font drew them.
std::string Drawing(int size, int32_t number) {
  const TrayText t = TrayGeometry(size).Figure(number, 0, 0);
  const std::vector<int32_t> pixels = tray_picture::Reference(size, t, 1, 0);
  std::string rows;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) rows += pixels[static_cast<size_t>(y * size + x)] ? '#' : '.';
    rows += '\n';
  }
  return rows;
}

TEST(TrayGlyphsTest, HundredAndTwentyThreeGigabytesAt16Pixels) {
  EXPECT_EQ(Drawing(16, 100),
            "................\n"
            "................\n"
            "................\n"
            ".##..###...###..\n"
            "###.#####.#####.\n"
            "###.##.##.##.##.\n"
            ".##.##.##.##.##.\n"
            ".##.##.##.##.##.\n"
            ".##.##.##.##.##.\n"
            ".##.##.##.##.##.\n"
            ".##.##.##.##.##.\n"
            ".##.#####.#####.\n"
            ".##..###...###..\n"
            "................\n"
            "................\n"
            "................\n");
  EXPECT_EQ(Drawing(16, 23657),
            "................\n"
            "................\n"
            "................\n"
            ".###..###...###.\n"
            "....#....#.#....\n"
            "....#....#.#....\n"
            "....#....#.#....\n"
            "..##...##..#.##.\n"
            ".#.......#.#..#.\n"
            ".#.......#.#..#.\n"
            ".#.......#.#..#.\n"
            ".#.......#.#..#.\n"
            ".####.###...##..\n"
            "................\n"
            "................\n"
            "................\n");
}

// ---- the offsets of the settings file ----

TEST(TrayPlacementTest, PosXAndPosYMoveTheFigureScaledFromThe16PixelPicture) {
  for (int size : {16, 20, 24, 32}) {
    const TrayGeometry g(size);
    for (int32_t number : {7, 42, 100, 23657}) {
      const TrayText still = g.Figure(number, 0, 0), moved = g.Figure(number, 3, -2);
      EXPECT_EQ(moved.style, still.style) << size << " " << number;
      EXPECT_EQ(moved.x - still.x, g.Scale(3)) << size << " " << number;
      EXPECT_EQ(moved.y - still.y, g.Scale(-2)) << size << " " << number;
    }
  }
  // Lengths at 16 × 16 times size / 16, halves away from zero: 3 → 3.75 at 20, 4.5 at 24.
  EXPECT_EQ(TrayGeometry(20).Scale(3), 4);
  EXPECT_EQ(TrayGeometry(24).Scale(3), 5);
  EXPECT_EQ(TrayGeometry(24).Scale(-1), -2);
  // A banner's left edge scales too, and offsets do not move it.
  EXPECT_EQ(TrayGeometry(32).Banner("SYS", 7).x, 14);
}

TEST(TrayPlacementTest, TooLongATextStartsAtTheLeftEdgeInTheNarrowestStyleAndNonsenseSizesAre16) {
  // More than 1000 TB free: five glyphs do not fit 16 pixels in any style.
  const TrayText t = TrayGeometry(16).Figure(2147483647, 0, 0);
  EXPECT_EQ(t.text, "2047T");
  EXPECT_EQ(t.x, 0);
  EXPECT_EQ(t.style, TrayGlyphStyles(16).back());
  EXPECT_EQ(TrayGeometry(0).PictureSize(), 16);
  EXPECT_EQ(TrayGeometry(-5).PictureSize(), 16);
}

}  // namespace
