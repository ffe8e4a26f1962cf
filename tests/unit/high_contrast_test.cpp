// High contrast: while a theme is on, the tray figure and the pop-up meter are drawn in its
// window text and window colours instead of the settings file's, and they follow a switch of
// theme, on or off or to another, at once.
#include <string>
#include <vector>

#include "tests/unit/tray_picture.h"
#include "tests/unit/main_form_fixture.h"

namespace {

using Erase = HeadlessBackend::WindowRecord::Erase;

constexpr HighContrastTheme kBlack{0x00FFFFFF, 0x00000000};  // white on black
constexpr HighContrastTheme kWhite{0x00000000, 0x00FFFFFF};  // black on white

class HighContrastTest : public MainFormTest {
 protected:
  HighContrastTest() {
    WriteSettings(
        "[TrayIcon]\r\nTrayInfo=4\r\nFontColor=clNavy\r\nBackColor=clYellow\r\n"
        "[Window]\r\nFontColor=clRed\r\nBackColor=clTeal\r\nHistoryGraph=0\r\n");
  }
  // What a user sees: the colours of the tray picture the shell shows and of the meter.
  struct Seen {
    TColor trayText, trayBack, meterText, meterBack;
    bool operator==(const Seen&) const = default;
  };
  Seen Now() {
    const auto& picture = platform->TheTrayEntry()->icon.picture;
    const TColor back = picture.pixels.empty() ? -1 : picture.pixels[0];
    const auto read = tray_picture::Read(picture.pixels, picture.width, back);
    EXPECT_TRUE(read && read->text == "35") << "no figure to be read";
    const TColor text = read ? read->ink : -1;
    form->HookHotKeyHotKey(form->HookHotKey, 2);  // the meter shows, and is painted
    app->ProcessMessages();
    const auto& window = *platform->Window(form->Handle());
    EXPECT_EQ(window.painted.size(), 2u);
    const TColor meterText = window.painted.empty() ? -1 : window.painted[0].font.color;
    EXPECT_EQ(window.painted.back().font.color, meterText) << "names and values differ";
    form->HookHotKeyHotKey(form->HookHotKey, 2);
    return {text, back, meterText, window.color};
  }
  static Seen Theme(const HighContrastTheme& t) { return {t.windowText, t.window, t.windowText, t.window}; }
  const Seen chosen{clNavy, clYellow, clRed, clTeal};
};

TEST_F(HighContrastTest, ColoursFollowEverySwitchOfThemeWithoutARestart) {
  Start();
  EXPECT_EQ(Now(), chosen);
  struct Step {
    const char* name;
    std::optional<HighContrastTheme> theme;
  } steps[] = {{"on", kBlack}, {"another theme", kWhite}, {"off", std::nullopt}, {"on again", kBlack}};
  for (const Step& step : steps) {
    const int modifies = platform->TheTrayEntry()->modifies;
    const int queries = memory->queries;
    platform->SetHighContrast(step.theme);
    EXPECT_GT(platform->TheTrayEntry()->modifies, modifies) << step.name << ": tray not redrawn";
    EXPECT_EQ(memory->queries, queries) << step.name << ": a new reading for a change of colours";
    EXPECT_EQ(Now(), step.theme ? Theme(*step.theme) : chosen) << step.name;
  }
}

TEST_F(HighContrastTest, StartedInAThemeAndChangedInTheDialogTheThemeStillDecides) {
  platform->SetHighContrast(kWhite);
  Start();
  EXPECT_EQ(Now(), Theme(kWhite));
  TChosenSettings settings;
  settings.trayFontColor = clLime;
  settings.trayBackColor = clBlack;
  settings.windowFontColor = clWhite;
  settings.windowBackColor = clMaroon;
  settings.refreshIntervalMs = 2000;
  settings.historyGraph = false;
  form->ApplySettings(settings);
  form->TrayIcon->SetTag(kNoPicture);  // as the settings command does after the dialog
  form->SystemProbe->Refresh();
  EXPECT_EQ(Now(), Theme(kWhite));
  // The dialog's colours are what shows once the theme is off.
  platform->SetHighContrast(std::nullopt);
  EXPECT_EQ(Now(), (Seen{clLime, clBlack, clWhite, clMaroon}));
}

TEST_F(HighContrastTest, ApplicationIconAndBannersNeedNoRedrawButTakeTheColours) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=5\r\nBackColor=clYellow\r\n");
  Start();
  const int modifies = platform->TheTrayEntry()->modifies;
  platform->SetHighContrast(kBlack);
  EXPECT_EQ(platform->TheTrayEntry()->modifies, modifies) << "the application icon redrawn";
  EXPECT_TRUE(platform->TheTrayEntry()->icon.applicationIcon);
  form->DrawBannerFrame("SYS", 2);
  EXPECT_EQ(platform->TheTrayEntry()->icon.picture.pixels[0], kBlack.window);
}

TEST_F(HighContrastTest, TransparentMeterIsErasedInTheThemeColourWhileOneIsOn) {
  WriteSettings("[Window]\r\nTransparent=1\r\n");
  Start();
  struct Step {
    std::optional<HighContrastTheme> theme;
    Erase erase;
  } steps[] = {{std::nullopt, Erase::Wallpaper}, {kBlack, Erase::Colour}, {std::nullopt, Erase::Wallpaper}};
  form->HookHotKeyHotKey(form->HookHotKey, 2);
  for (const Step& step : steps) {
    platform->SetHighContrast(step.theme);
    form->Invalidate();
    app->ProcessMessages();
    EXPECT_EQ(platform->Window(form->Handle())->lastErase, step.erase) << step.theme.has_value();
    const int invalidations = platform->Window(form->Handle())->invalidations;
    platform->Send(form->Handle(), WM_MOVE_MSG, 0, MousePoint(10, 10));
    EXPECT_EQ(platform->Window(form->Handle())->invalidations,
              invalidations + (step.erase == Erase::Wallpaper ? 1 : 0));
  }
}

}  // namespace
