// The tray picture at the shell's small-icon size: made at that size at start, made anew and
// drawn again at once when the display changes, on the headless backend.
#include <string>
#include <utility>
#include <vector>

#include "app/tray_geometry.h"

#include "tests/unit/tray_picture.h"
#include "tests/unit/main_form_fixture.h"

namespace {

class TrayDpiTest : public MainFormTest {
 protected:
  void SetFreeMB(int64_t mb) { memory->status.availPhys = static_cast<uint64_t>(mb * MB + 5); }
  const HeadlessBackend::IconRecord& Shown() {
    static const HeadlessBackend::IconRecord none;
    const auto* entry = platform->TheTrayEntry();
    if (!entry) ADD_FAILURE() << platform->TrayEntries().size() << " tray entries";
    return entry ? entry->icon : none;
  }
  // The figure of the picture shown, as a user reads it (on the background of its corner).
  tray_picture::Reading Drawn() {
    const auto& picture = Shown().picture;
    const auto read = picture.pixels.empty() ? std::nullopt
                                             : tray_picture::Read(picture.pixels, picture.width, picture.pixels[0]);
    if (!read) {
      ADD_FAILURE() << "the tray picture shows no whole figure";
      return {"?"};
    }
    return *read;
  }
  int Modifies() {
    const auto* entry = platform->TheTrayEntry();
    return entry ? entry->modifies : -1;
  }
  // The whole picture is the back colour but for the figure's black glyphs: a picture smaller
  // than the bitmap would leave the rest unfilled.
  void ExpectFilled(int size, int32_t color) {
    const auto& picture = Shown().picture;
    EXPECT_EQ(picture.width, size);
    EXPECT_EQ(picture.height, size);
    ASSERT_EQ(picture.pixels.size(), static_cast<size_t>(size * size));
    for (int32_t pixel : picture.pixels) ASSERT_TRUE(pixel == color || pixel == clBlack) << size;
    EXPECT_EQ(picture.pixels[0], color);
  }
};

struct StartCase {
  int dpi, size;
  int x, y, style;            // "35" with PosY −2; style: its index, 0 the boldest
  int fitX, fitY, fitStyle;   // "9.5G" with the same offsets
};

class TrayDpiStartTest : public TrayDpiTest, public testing::WithParamInterface<StartCase> {};

TEST_P(TrayDpiStartTest, PictureFontsAndPlacesFollowTheSmallIconSize) {
  const StartCase& c = GetParam();
  platform->SetScreenDpi(c.dpi);
  platform->SetSmallIconSize(c.size);
  WriteSettings("[TrayIcon]\r\nTrayInfo=4\r\nPosX=0\r\nPosY=-2\r\nBackColor=clRed\r\n");
  Start();
  EXPECT_EQ(form->TrayBitmap()->Width(), c.size);
  EXPECT_EQ(form->MaskBitmap()->Height(), c.size);
  ExpectFilled(c.size, clRed);
  auto text = Drawn();
  EXPECT_EQ(text.text, "35");
  EXPECT_EQ(text.x, c.x);
  EXPECT_EQ(text.y, c.y);
  EXPECT_EQ(text.styleIndex, c.style);

  SetFreeMB(9728);
  form->SystemProbe->Refresh();
  text = Drawn();
  EXPECT_EQ(text.text, "9.5G");
  EXPECT_EQ(text.x, c.fitX);
  EXPECT_EQ(text.y, c.fitY);
  EXPECT_EQ(text.styleIndex, c.fitStyle);
  EXPECT_EQ(form->TrayIcon->Tag(), 9728) << "the tag keeps the exact figure";
}

// Centred in the picture, the glyphs' top at (size - height) / 2, then moved by PosY scaled by
// size / 16 (-2 → -3, -3, -4 at 20, 24 and 32, halves away from zero). "35" is 11, 13, 17 and
// 22 wide in the boldest style; "9.5G" takes a narrower one that fills the width.
INSTANTIATE_TEST_SUITE_P(Resolutions, TrayDpiStartTest,
                         testing::Values(StartCase{96, 16, 2, 3 - 2, 0, 0, 3 - 2, 1},
                                         StartCase{120, 20, 3, 3 - 3, 0, 0, 3 - 3, 1},
                                         StartCase{144, 24, 3, 4 - 3, 0, 0, 4 - 3, 2},
                                         StartCase{192, 32, 5, 6 - 4, 0, 1, 6 - 4, 5}));

// Every figure the tray can show, measured as drawn against the picture: no digit may fall
// off any edge, whatever its width in the font (three digits especially).
class TrayFigureWholeTest : public TrayDpiTest,
                            public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(TrayFigureWholeTest, EveryFigureLiesWhollyInsideThePicture) {
  const auto [dpi, size] = GetParam();
  platform->SetScreenDpi(dpi);
  platform->SetSmallIconSize(size);
  WriteSettings("[TrayIcon]\r\nTrayInfo=4\r\n");
  Start();
  std::vector<int64_t> figures;
  for (int64_t mb = 0; mb <= 999; ++mb) figures.push_back(mb);
  for (int64_t mb : {1000, 1023, 1024, 9728, 10239, 10240, 102400, 1023999, 1048576, 10485760})
    figures.push_back(mb);
  for (int64_t mb : figures) {
    SetFreeMB(mb);
    form->SystemProbe->Refresh();
    // Read back whole (a glyph cut at an edge would not read), and in the pixels of its
    // drawing at this size.
    const auto text = Drawn();
    ASSERT_EQ(text.text, TrayFigureText(static_cast<int32_t>(mb))) << dpi << " dpi";
    const TrayText placed = TrayGeometry(size).Figure(static_cast<int32_t>(mb), 0, 0);
    ASSERT_EQ(Shown().picture.pixels, tray_picture::Reference(size, placed, clBlack, clSilver))
        << dpi << " dpi: " << text.text;
  }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, TrayFigureWholeTest,
                         testing::Values(std::pair{96, 16}, std::pair{120, 20}, std::pair{144, 24},
                                         std::pair{192, 32}));

TEST_F(TrayDpiTest, DisplayChangeRemakesThePictureAtOnceAndOnlyWhenItsSizeChanges) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=4\r\nBackColor=clRed\r\n");
  Start();
  ExpectFilled(16, clRed);
  int modifies = Modifies();

  platform->ChangeDisplay(144, 24);
  EXPECT_EQ(Modifies(), modifies + 1) << "not redrawn at once";
  ExpectFilled(24, clRed);
  EXPECT_EQ(Drawn().text, "35");
  EXPECT_EQ(Drawn().styleIndex, 0);
  EXPECT_EQ(Drawn().x, 3);  // 17 wide at 24
  EXPECT_EQ(form->TrayIcon->Tag(), 35);
  EXPECT_EQ(form->IconInfo().hbmColor, form->TrayBitmap()->Handle());
  EXPECT_EQ(form->IconInfo().hbmMask, form->MaskBitmap()->Handle());
  EXPECT_EQ(platform->LiveBitmaps(), 2u) << "the old bitmaps were not freed";
  EXPECT_EQ(platform->LiveIcons(), 1u);

  platform->ChangeDisplay(144, 24);  // a settings change that leaves the size alone
  EXPECT_EQ(Modifies(), modifies + 1);

  // The next figure is drawn at the new size by the refresh as usual.
  SetFreeMB(7);
  form->SystemProbe->Refresh();
  ExpectFilled(24, clRed);
  EXPECT_EQ(Drawn().text, "7");
  EXPECT_EQ(Drawn().x, 8);

  // While the application icon shows, its picture of the new size comes at once; the next
  // figure comes at the new size.
  form->M_Nothing->Click();
  EXPECT_EQ(Shown().picture.width, 24);
  modifies = Modifies();
  platform->ChangeDisplay(96, 16);
  EXPECT_EQ(Modifies(), modifies + 1);
  EXPECT_TRUE(Shown().applicationIcon);
  EXPECT_EQ(Shown().picture.width, 16);
  EXPECT_EQ(platform->LiveIcons(), 1u) << "the icon of the old size was not freed";
  form->M_Mem->Click();
  ExpectFilled(16, clRed);
  EXPECT_EQ(Drawn().text, "7");
  EXPECT_EQ(Drawn().x, 5);
  EXPECT_EQ(Drawn().y, 3);
}

TEST_F(TrayDpiTest, BannerFramesAndProgressAreDrawnAtTheNewSize) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=4\r\n");
  Start();
  platform->ChangeDisplay(192, 32);
  // Frames at 32 pixels: a position at 16 × 16 twice as far, the boldest style of 32.
  const TrayGeometry geometry(32);
  for (int left : {16, 4, -10, -30}) {
    form->DrawBannerFrame("SYS", left);
    EXPECT_EQ(Shown().picture.pixels,
              tray_picture::Reference(32, geometry.Banner("SYS", left), clBlack, clSilver)) << left;
  }
  EXPECT_EQ(geometry.Banner("SYS", -30).x, -60);

  form->MaxMemProgress(form->MaxMem, 50);  // drawn as 100 while memory is taken
  EXPECT_EQ(Drawn().text, "100");
  EXPECT_EQ(Drawn().x, 1);  // 29 wide in the boldest style (a one of 5, two zeros of 10), centred
  EXPECT_EQ(Drawn().y, 6);
  EXPECT_EQ(Drawn().styleIndex, 0);
}

TEST_F(TrayDpiTest, BitmapsRefusedAtANewSizeKeepTheOldPictureWorking) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=4\r\n");
  Start();
  const BitmapHandle before = form->TrayBitmap()->Handle();
  platform->FailBitmapsAfter(1);  // the new picture is made, its mask refused
  platform->ChangeDisplay(144, 24);
  EXPECT_TRUE(platform->messageBoxes.empty());
  EXPECT_EQ(form->TrayBitmap()->Handle(), before);
  EXPECT_EQ(form->TrayBitmap()->Width(), 16);
  EXPECT_EQ(platform->LiveBitmaps(), 2u) << "the half-made pair leaked";
  SetFreeMB(8);
  form->SystemProbe->Refresh();
  EXPECT_EQ(Drawn().text, "8");
  EXPECT_EQ(Shown().picture.width, 16);

  platform->FailBitmapsAfter(-1);
  platform->ChangeDisplay(144, 24);  // the next change tries again
  EXPECT_EQ(Shown().picture.width, 24);
  EXPECT_EQ(Drawn().text, "8");
}

TEST_F(TrayDpiTest, DisplayChangeAfterTheFormHasGoneTouchesNothing) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=4\r\n");
  Start();
  Quit();
  platform->ChangeDisplay(144, 24);  // under AddressSanitizer a dangling handler would show
  EXPECT_EQ(platform->LiveBitmaps(), 0u);
  EXPECT_TRUE(platform->TrayEntries().empty());
}

}  // namespace
