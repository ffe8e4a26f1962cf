// The tray picture at the shell's small-icon size: made at that size at start, made anew and
// drawn again at once when the display changes, on the headless backend.
#include <string>
#include <utility>
#include <vector>

#include "app/tray_geometry.h"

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
  // The one text of the picture shown.
  HeadlessBackend::TextRecord Drawn() {
    const auto& texts = Shown().picture.texts;
    if (texts.size() != 1) {
      ADD_FAILURE() << texts.size() << " texts in the tray picture";
      return {};
    }
    return texts[0];
  }
  int Modifies() {
    const auto* entry = platform->TheTrayEntry();
    return entry ? entry->modifies : -1;
  }
  // The whole picture is the back colour under its text: a picture smaller than the bitmap
  // would leave the rest unfilled.
  void ExpectFilled(int size, int32_t color) {
    const auto& picture = Shown().picture;
    EXPECT_EQ(picture.width, size);
    EXPECT_EQ(picture.height, size);
    ASSERT_EQ(picture.pixels.size(), static_cast<size_t>(size * size));
    for (int32_t pixel : picture.pixels) ASSERT_EQ(pixel, color) << size;
  }
};

struct StartCase {
  int dpi, size;
  int x, y, height;            // "35" with PosX 3, PosY −2
  int fitX, fitY, fitHeight;   // "9.5G" with the same offsets
};

class TrayDpiStartTest : public TrayDpiTest, public testing::WithParamInterface<StartCase> {};

TEST_P(TrayDpiStartTest, PictureFontsAndPlacesFollowTheSmallIconSize) {
  const StartCase& c = GetParam();
  platform->SetScreenDpi(c.dpi);
  platform->SetSmallIconSize(c.size);
  WriteSettings("[TrayIcon]\r\nTrayInfo=4\r\nPosX=3\r\nPosY=-2\r\nBackColor=clRed\r\n");
  Start();
  EXPECT_EQ(form->TrayBitmap()->Width(), c.size);
  EXPECT_EQ(form->MaskBitmap()->Height(), c.size);
  ExpectFilled(c.size, clRed);
  auto text = Drawn();
  EXPECT_EQ(text.text, "35");
  EXPECT_EQ(text.x, c.x);
  EXPECT_EQ(text.y, c.y);
  EXPECT_EQ(text.font.height, c.height);
  EXPECT_EQ(text.font.size, 10);
  EXPECT_TRUE(text.font.bold);

  SetFreeMB(9728);
  form->SystemProbe->Refresh();
  text = Drawn();
  EXPECT_EQ(text.text, "9.5G");
  EXPECT_EQ(text.x, c.fitX);
  EXPECT_EQ(text.y, c.fitY);
  EXPECT_EQ(text.font.height, c.fitHeight);
  EXPECT_FALSE(text.font.bold);
  EXPECT_LE(platform->TextWidth(text.text, text.font), c.size) << "the figure is cut";
  EXPECT_EQ(form->TrayIcon->Tag(), 9728) << "the tag keeps the exact figure";
  // The canvas is back in the figure font for the next number or banner.
  EXPECT_EQ(form->TrayBitmap()->Canvas().Font.Height, c.height);
  EXPECT_TRUE(form->TrayBitmap()->Canvas().Font.Bold);
}

// The headless backend's widths: half the font's height per character, rounded up, one more in
// bold: "35" ends at the right edge of 16 pixels (then PosX moves it).
INSTANTIATE_TEST_SUITE_P(Resolutions, TrayDpiStartTest,
                         testing::Values(StartCase{96, 16, 3, -1, 13, 3, 4, 8},
                                         StartCase{120, 20, 5, -1, 16, 4, 5, 10},
                                         StartCase{144, 24, 6, -2, 20, 5, 6, 12},
                                         StartCase{192, 32, 8, -2, 26, 6, 8, 16}));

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
    const auto text = Drawn();
    ASSERT_EQ(text.text, TrayFigureText(static_cast<int32_t>(mb)));
    const int width = platform->TextWidth(text.text, text.font);
    ASSERT_GE(text.x, 0) << dpi << " dpi: " << text.text << " cut at the left";
    ASSERT_LE(text.x + width, size) << dpi << " dpi: " << text.text << " cut at the right";
    ASSERT_GE(text.y, 0) << dpi << " dpi: " << text.text << " cut at the top";
    ASSERT_LE(text.y + text.font.height, size) << dpi << " dpi: " << text.text << " cut below";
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
  EXPECT_EQ(Drawn().font.height, 20);
  EXPECT_EQ(Drawn().x, 2);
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
  EXPECT_EQ(Drawn().x, 6);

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
  EXPECT_EQ(Drawn().x, 4);
  EXPECT_EQ(Drawn().font.height, 13);
}

TEST_F(TrayDpiTest, BannerFramesAndProgressAreDrawnAtTheNewSize) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=4\r\n");
  Start();
  platform->ChangeDisplay(192, 32);
  form->DrawBannerFrame("SYS", 16);  // the first frame: the text enters at the right edge
  EXPECT_EQ(Drawn().x, 32);
  EXPECT_EQ(Drawn().y, 2);
  EXPECT_EQ(Drawn().font.height, 26);
  form->DrawBannerFrame("SYS", -30);  // the last
  EXPECT_EQ(Drawn().x, -60);

  form->MaxMemProgress(form->MaxMem, 50);  // drawn as 100 while memory is taken
  EXPECT_EQ(Drawn().text, "100");
  EXPECT_EQ(Drawn().x, 1);  // fitted: 20 pixels high, 30 wide, centred, its foot at 4 + 24
  EXPECT_EQ(Drawn().y, 8);
  EXPECT_EQ(Drawn().font.height, 20);
  EXPECT_FALSE(Drawn().font.bold);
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
