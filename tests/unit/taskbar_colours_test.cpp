// The tray figure in the taskbar's colours: no square behind it (the icon's mask lets the
// taskbar show), white on a dark taskbar and black on a light one on every Windows' look,
// following a switch at once; high contrast still decides; the choice is the settings dialog's
// and the settings file's, and a file without it draws as before.
#include <optional>
#include <string>

#include "tests/unit/tray_picture.h"
#include "tests/unit/main_form_fixture.h"

namespace {

class TaskbarColoursTest : public MainFormTest {
 protected:
  // What the shell shows: the figure read off the mask (black where the picture covers the
  // taskbar) and the colours of the picture under it.
  struct Seen {
    std::string figure;  // "?" when the mask shows no whole figure
    bool seeThrough = false;  // the mask lets the taskbar show around the figure
    TColor ink = -1, under = -1;  // the picture's colour on the figure, and around it
  };
  Seen Now() {
    const auto& icon = platform->TheTrayEntry()->icon;
    const auto& mask = icon.mask.pixels;
    Seen seen;
    seen.seeThrough = !mask.empty() && mask[0] == clWhite;
    if (!seen.seeThrough) return seen;
    const auto read = tray_picture::Read(mask, icon.mask.width, mask.empty() ? 0 : mask[0]);
    seen.figure = read ? read->text : "?";
    if (!read) return seen;
    // The picture's pixels where the mask is black, and where it is not.
    for (size_t i = 0; i < mask.size(); ++i) (mask[i] == read->ink ? seen.ink : seen.under) = icon.picture.pixels[i];
    for (size_t i = 0; i < mask.size(); ++i) {
      EXPECT_EQ(icon.picture.pixels[i], mask[i] == read->ink ? seen.ink : seen.under) << "pixel " << i;
    }
    return seen;
  }
};

TEST_F(TaskbarColoursTest, FigureIsWhiteOnADarkTaskbarBlackOnALightOneAndFollowsEverySwitch) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=4\r\nFollowTaskbar=1\r\nFontColor=clNavy\r\nBackColor=clYellow\r\n");
  Start();
  // Windows 11's dark taskbar, as the system starts.
  Seen seen = Now();
  EXPECT_EQ(seen.figure, "35");
  EXPECT_TRUE(seen.seeThrough);
  EXPECT_EQ(seen.ink, clWhite);
  EXPECT_EQ(seen.under, clBlack) << "the picture must be black where the taskbar shows through";

  for (bool light : {true, false, true}) {
    const int modifies = platform->TheTrayEntry()->modifies;
    const int queries = memory->queries;
    platform->SetTaskbarLight(light);
    EXPECT_EQ(platform->TheTrayEntry()->modifies, modifies + 1) << light << ": not redrawn at once";
    EXPECT_EQ(memory->queries, queries) << "a new reading for a change of colours";
    seen = Now();
    EXPECT_EQ(seen.figure, "35");
    EXPECT_TRUE(seen.seeThrough);
    EXPECT_EQ(seen.ink, light ? clBlack : clWhite);
    EXPECT_EQ(seen.under, clBlack);
  }

  // Banners and progress take the same look.
  form->DrawBannerFrame("SYS", 2);
  EXPECT_EQ(platform->TheTrayEntry()->icon.mask.pixels[0], clWhite);
  form->MaxMemProgress(form->MaxMem, 50);
  EXPECT_EQ(Now().figure, "100");
}

// Every Windows' taskbar, as the system describes it, and the figure that reads on it.
struct LookCase {
  const char* name;
  TaskbarLook look;
  bool blackFigure;
};
void PrintTo(const LookCase& c, std::ostream* out) { *out << c.name; }

TaskbarLook Described(WindowsRelease release, bool visualStyle, bool composition,
                 std::optional<int32_t> colorization = std::nullopt, int32_t buttonFace = 0x00F0F0F0) {
  TaskbarLook look;
  look.release = release;
  look.lightTheme.reset();  // no Windows before 10 1903 keeps the choice
  look.visualStyle = visualStyle;
  look.composition = composition;
  look.colorization = colorization;
  look.buttonFace = buttonFace;
  return look;
}

TaskbarLook ChosenOnTen(bool light) {
  TaskbarLook look;
  look.lightTheme = light;
  look.colorization = 0x00D77800;  // the accent does not colour the taskbar there
  return look;
}

constexpr int32_t kPaleYellow = 0x0080F0FF, kNavy = 0x00800000, kSkyBlue = 0x00F0C890;

class TaskbarLookTest : public TaskbarColoursTest, public testing::WithParamInterface<LookCase> {};

TEST_P(TaskbarLookTest, FigureReadsOnTheTaskbarAndSwitchesWithIt) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=4\r\nFollowTaskbar=1\r\n");
  Start();
  const int modifies = platform->TheTrayEntry()->modifies;
  platform->SetTaskbarLook(GetParam().look);
  EXPECT_EQ(platform->TheTrayEntry()->modifies, modifies + 1) << "not redrawn at once";
  const Seen seen = Now();
  EXPECT_EQ(seen.figure, "35");
  EXPECT_TRUE(seen.seeThrough);
  EXPECT_EQ(seen.ink, GetParam().blackFigure ? clBlack : clWhite);

  // High contrast still decides, on every look.
  platform->SetHighContrast(HighContrastTheme{0x0000FFFF, 0x00800000});
  EXPECT_FALSE(Now().seeThrough);
  const auto& icon = platform->TheTrayEntry()->icon;
  const auto read = tray_picture::Read(icon.picture.pixels, icon.picture.width, 0x00800000);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->ink, 0x0000FFFF);
}

INSTANTIATE_TEST_SUITE_P(
    EveryWindows, TaskbarLookTest,
    testing::Values(
        LookCase{"Windows10And11Light", ChosenOnTen(true), true},
        LookCase{"Windows10And11Dark", ChosenOnTen(false), false},
        LookCase{"Windows10Before1903", Described(WindowsRelease::Ten, true, true, kPaleYellow), false},
        LookCase{"Windows8LightColour", Described(WindowsRelease::Eight, true, true, kPaleYellow), true},
        LookCase{"Windows8DarkColour", Described(WindowsRelease::Eight, true, true, kNavy), false},
        LookCase{"Windows8ColourUnread", Described(WindowsRelease::Eight, true, true), false},
        // Aero's glass is dark whatever colour tints it.
        LookCase{"Windows7Aero", Described(WindowsRelease::Seven, true, true, kSkyBlue), false},
        LookCase{"Windows7Basic", Described(WindowsRelease::Seven, true, false), true},
        LookCase{"VistaAero", Described(WindowsRelease::Vista, true, true, kSkyBlue), false},
        LookCase{"VistaBasic", Described(WindowsRelease::Vista, true, false), false},
        LookCase{"Classic", Described(WindowsRelease::Seven, false, false, std::nullopt, 0x00C0C0C0), true},
        LookCase{"ClassicInDarkColours", Described(WindowsRelease::Vista, false, false, std::nullopt, 0x00404040), false},
        // As a new Wine prefix tells it: Wine's own visual style, no composition, Windows 7.
        LookCase{"WinePrefix", Described(WindowsRelease::Seven, true, false, std::nullopt, 0x00F5F5F5), true},
        // A Wine prefix told it is Windows 10 still has no composition: 7 Basic's light taskbar.
        LookCase{"WinePrefixAsWindows10", Described(WindowsRelease::Ten, true, false, std::nullopt, 0x00F5F5F5), true}),
    [](const testing::TestParamInfo<LookCase>& info) { return std::string(info.param.name); });

TEST_F(TaskbarColoursTest, HighContrastTakesOverAndTheTaskbarColoursComeBackAfter) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=4\r\nFollowTaskbar=1\r\n");
  Start();
  platform->SetHighContrast(HighContrastTheme{0x0000FFFF, 0x00800000});
  const auto& icon = platform->TheTrayEntry()->icon;
  for (int32_t pixel : icon.mask.pixels) ASSERT_EQ(pixel, clBlack) << "see-through in high contrast";
  EXPECT_EQ(tray_picture::TextOf(icon.picture.pixels), "35");
  EXPECT_EQ(icon.picture.pixels[0], 0x00800000);
  platform->SetHighContrast(std::nullopt);
  EXPECT_TRUE(Now().seeThrough);
  EXPECT_EQ(Now().ink, clWhite);
}

TEST_F(TaskbarColoursTest, AFileWithoutTheChoiceDrawsItsColoursOnAnOpaqueSquare) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=4\r\nFontColor=clNavy\r\nBackColor=clYellow\r\n");
  platform->SetTaskbarLight(true);
  Start();
  const auto& icon = platform->TheTrayEntry()->icon;
  for (int32_t pixel : icon.mask.pixels) ASSERT_EQ(pixel, clBlack);
  const auto read = tray_picture::Read(icon.picture.pixels, 16, clYellow);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->text, "35");
  EXPECT_EQ(read->ink, clNavy);
  // And with none at all, black on silver.
  Quit();
  WriteSettings("[TrayIcon]\r\nTrayInfo=4\r\n");
  Start();
  const auto plain = tray_picture::Read(platform->TheTrayEntry()->icon.picture.pixels, 16, clSilver);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->ink, clBlack);
}

TEST_F(TaskbarColoursTest, TheDialogOffersTheChoiceBesideTheTrayColoursAndStoresIt) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=4\r\n");
  Start();
  OpenSettingForm([&](TSettingForm& f) {
    EXPECT_FALSE(f.Chk_TrayTaskbar->Checked());
    platform->Click(f.Chk_TrayTaskbar->Handle());
    platform->Click(f.B_OK->Handle());
  });
  EXPECT_NE(Settings().find("FollowTaskbar=1"), std::string::npos) << Settings();
  EXPECT_TRUE(Now().seeThrough) << "not taken at once";
  EXPECT_EQ(Now().ink, clWhite);
  Quit();

  Start();  // read back at the next start; off again in the dialog
  EXPECT_TRUE(Now().seeThrough);
  OpenSettingForm([&](TSettingForm& f) {
    EXPECT_TRUE(f.Chk_TrayTaskbar->Checked());
    platform->Click(f.Chk_TrayTaskbar->Handle());
    platform->Click(f.B_OK->Handle());
  });
  EXPECT_NE(Settings().find("FollowTaskbar=0"), std::string::npos) << Settings();
  EXPECT_FALSE(Now().seeThrough);
}

}  // namespace
