// The main form's start-up, settings load and shutdown, on the headless backend with scripted
// figures and memory.
#include "tests/unit/tray_picture.h"
#include "tests/unit/main_form_fixture.h"

namespace {

TEST_F(MainFormTest, FirstRunWithoutSettingsUsesEveryDefaultAndStoresOnlyTheFigure) {
  Start();
  EXPECT_TRUE(platform->messageBoxes.empty()) << BoxTexts()[0];
  EXPECT_EQ(form->SystemProbe->Tag(), 128);
  EXPECT_EQ(form->M_SetValue->Tag(), 32);
  EXPECT_EQ(form->M_SetValue->Caption, "設定値(32MB)");
  EXPECT_EQ(form->M_30->Caption, "30%(38MB)");
  EXPECT_EQ(form->M_30->Tag(), 38);
  EXPECT_EQ(form->AutoMemory(), -16);
  EXPECT_FALSE(form->AutoTimer->Enabled());
  EXPECT_EQ(form->TrayInfo(), 5);
  EXPECT_EQ(CheckedFigure(), 5);
  EXPECT_EQ(form->SystemProbe->RefreshInterval(), 2000);
  EXPECT_TRUE(form->SystemProbe->AutoRefresh());
  EXPECT_EQ(form->AutoCPU(), 80);
  EXPECT_FALSE(form->AutoCPUFlag());
  EXPECT_TRUE(form->ResultFlag());
  EXPECT_FALSE(form->Transparent());
  EXPECT_EQ(form->L_Meter->Caption, "CPU\r\nSYS\r\nUSR\r\nGDI\r\nMEM");
  EXPECT_TRUE(form->HistoryGraph());
  EXPECT_EQ(form->Width(), 132) << "the meter with its graph";
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(platform->Window(platform->ApplicationWindow())->exStyle, WS_EX_TOOLWINDOW_STYLE);
  EXPECT_TRUE(platform->Window(form->Handle())->topmost);
  EXPECT_EQ(form->TrayBitmap()->Canvas().Brush.Color(), clSilver);
  EXPECT_EQ(form->TrayBitmap()->Canvas().Font.Color, clBlack);
  EXPECT_EQ(form->Color(), static_cast<int32_t>(0x00FF8000));
  EXPECT_FALSE(app->Terminated());
  EXPECT_FALSE(fs::exists(Ini())) << "reading created the file";
  Quit();
  EXPECT_EQ(Settings(), "[TrayIcon]\r\nTrayInfo=5\r\n");
}

TEST_F(MainFormTest, EverySettingReachesItsPlace) {
  WriteSettings(
      "[TrayIcon]\r\nFontColor=clred\r\nBackColor=$00FF0000\r\nTrayInfo=3\r\n"
      "RefreshInterval=500\r\nPosX=-3\r\nPosY=4\r\nResultFlag=0\r\n"
      "[Window]\r\nFontColor=255\r\nBackColor=clLime\r\nTransparent=1\r\n"
      "[Defrag]\r\nValue=100\r\nAutoMemory=+16\r\nAutoTime=5\r\nAutoCPUFlag=2\r\nAutoCPU=$50\r\n"
      "[HotKey]\r\nHK_Defrag=Ctrl+Alt+D\r\n");
  Start();
  EXPECT_TRUE(platform->messageBoxes.empty()) << BoxTexts()[0];
  EXPECT_EQ(form->TrayBitmap()->Canvas().Font.Color, clRed);
  EXPECT_EQ(form->TrayBitmap()->Canvas().Brush.Color(), clBlue);
  EXPECT_EQ(form->Color(), clLime);
  EXPECT_EQ(form->L_Meter->Font.Color, clRed);
  EXPECT_EQ(form->L_MeterValue->Font.Color, clRed);
  EXPECT_EQ(form->TrayInfo(), 3);
  EXPECT_EQ(CheckedFigure(), 3);
  EXPECT_EQ(form->M_SetValue->Tag(), 100);
  EXPECT_EQ(form->M_SetValue->Caption, "設定値(100MB)");
  EXPECT_EQ(form->SystemProbe->RefreshInterval(), 500);
  EXPECT_EQ(form->AutoMemory(), 16);
  EXPECT_TRUE(form->AutoTimer->Enabled());
  EXPECT_EQ(form->AutoTimer->Interval(), 300000u);
  EXPECT_TRUE(form->AutoCPUFlag());
  EXPECT_EQ(form->AutoCPU(), 80);
  EXPECT_EQ(form->PosX(), -3);
  EXPECT_EQ(form->PosY(), 4);
  EXPECT_TRUE(form->Transparent());
  EXPECT_FALSE(form->ResultFlag());
}

TEST_F(MainFormTest, AutoTimeRunsTheTimerOnlyFromOneMinute) {
  struct Case {
    const char* value;
    bool enabled;
    uint32_t interval;
  } cases[] = {{"0", false, 1000},
               {"-20", false, 1000},
               {"1", true, 60000},
               {"10000", true, 600000000},
               {"2147483647", true, 0x7FFFFFFF}};  // held at the longest period, not wrapped
  for (const Case& c : cases) {
    WriteSettings(std::string("[Defrag]\r\nAutoTime=") + c.value + "\r\n");
    Start();
    EXPECT_EQ(form->AutoTimer->Enabled(), c.enabled) << c.value;
    EXPECT_EQ(form->AutoTimer->Interval(), c.interval) << c.value;
    Quit();
  }
}

// A hand-edited line without "=" names no key: the default stands, as Windows reads it.
TEST_F(MainFormTest, BareKeyLineReadsTheDefault) {
  WriteSettings("[Defrag]\r\nValue\r\nAutoCPU\r\nAutoCPU=70\r\n");
  Start();
  EXPECT_TRUE(platform->messageBoxes.empty());
  EXPECT_EQ(form->M_SetValue->Tag(), 32);  // a quarter of 128 MB
  EXPECT_EQ(form->AutoCPU(), 70);
}

// A value that cannot be read is named in the error box, as the application shows errors; then
// that key takes its default and the start-up goes on to the end, every other key applied. The
// file keeps what the user wrote.
struct BadValueCase {
  const char* name;
  std::string file;
  std::string box;
  int32_t (*setting)(const TMainForm&);
  int32_t expected;  // that setting afterwards
  int checkedFigure;
};

class BadValueTest : public MainFormTest, public testing::WithParamInterface<BadValueCase> {};

TEST_P(BadValueTest, IsNamedThenTheDefaultStandsAndTheStartUpGoesOn) {
  const BadValueCase& c = GetParam();
  WriteSettings(c.file);
  Start();
  ASSERT_EQ(platform->messageBoxes.size(), 1u);
  EXPECT_EQ(platform->messageBoxes[0].text, c.box);
  EXPECT_EQ(platform->messageBoxes[0].caption, "Velmora");
  EXPECT_EQ(platform->messageBoxes[0].flags, MB_OK_FLAG | MB_ICONERROR_FLAG);
  EXPECT_EQ(platform->messageBoxes[0].timeoutMs, 0u);  // someone started it: the box waits
  EXPECT_EQ(c.setting(*form), c.expected);
  // Keys after it took effect, and every later start-up step ran.
  EXPECT_EQ(form->PosX(), 7);
  EXPECT_EQ(CheckedFigure(), c.checkedFigure);
  EXPECT_TRUE(form->SystemProbe->AutoRefresh());
  EXPECT_FALSE(platform->TheTrayEntry()->balloons.empty());
  EXPECT_EQ(platform->Window(platform->ApplicationWindow())->exStyle, WS_EX_TOOLWINDOW_STYLE);
  EXPECT_TRUE(platform->Window(form->Handle())->topmost);
  EXPECT_FALSE(app->Terminated());
  Quit();
  // What the user wrote stays; only the figure, stored at exit as always, comes after it.
  EXPECT_EQ(Settings().rfind(c.file, 0), 0u) << Settings();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, BadValueTest,
    testing::Values(
        BadValueCase{"Value", "[TrayIcon]\r\nTrayInfo=4\r\nPosX=7\r\n[Defrag]\r\nValue=abc\r\n",
                     "'abc' は整数ではありません.", [](const TMainForm& f) { return f.M_SetValue->Tag(); }, 32, 4},
        BadValueCase{"EmptyAutoCPU", "[Defrag]\r\nAutoCPU=\r\n[TrayIcon]\r\nPosX=7\r\n", "'' は整数ではありません.",
                     [](const TMainForm& f) { return f.AutoCPU(); }, 80, 5},
        BadValueCase{"AutoCPU", "[Defrag]\r\nAutoCPU=abc\r\n[TrayIcon]\r\nPosX=7\r\n", "'abc' は整数ではありません.",
                     [](const TMainForm& f) { return f.AutoCPU(); }, 80, 5},
        BadValueCase{"Colour", "[Window]\r\nBackColor=clNope\r\n[TrayIcon]\r\nPosX=7\r\n",
                     "'clNope' は整数ではありません.", [](const TMainForm& f) { return f.Color(); },
                     static_cast<int32_t>(0x00FF8000), 5},
        BadValueCase{"TrayInfoPastTheMenu", "[TrayIcon]\r\nTrayInfo=14\r\nPosX=7\r\n",
                     "リストのインデックスが範囲を超えています (14)", [](const TMainForm& f) { return f.TrayInfo(); }, 5, 5},
        BadValueCase{"TrayInfoNotANumber", "[TrayIcon]\r\nTrayInfo=x\r\nPosX=7\r\n", "'x' は整数ではありません.",
                     [](const TMainForm& f) { return f.TrayInfo(); }, 5, 5}),
    [](const testing::TestParamInfo<BadValueCase>& info) { return std::string(info.param.name); });

TEST_F(MainFormTest, FigureChosenAfterABadTrayInfoIsStored) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=-1\r\n");
  Start();
  form->M_CPU->Click();
  Quit();
  EXPECT_EQ(Settings(), "[TrayIcon]\r\nTrayInfo=3\r\n");
}

TEST_F(MainFormTest, TrayInfoPastTheFiguresChecksThatItem) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=9\r\n");
  Start();
  EXPECT_TRUE(platform->messageBoxes.empty());
  EXPECT_EQ(CheckedFigure(), 9);
  EXPECT_TRUE(form->SystemProbe->AutoRefresh());
}

TEST_F(MainFormTest, FailedTrayBitmapsWarnQuitAndLeaveTheSettingsAlone) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=3\r\n");
  platform->FailBitmapsAfter(1);  // the second bitmap fails
  Start();
  ASSERT_EQ(platform->messageBoxes.size(), 1u);
  EXPECT_EQ(platform->messageBoxes[0].text, "トレイアイコンの生成に失敗しました");
  EXPECT_EQ(platform->messageBoxes[0].caption, "ERROR");
  EXPECT_EQ(platform->messageBoxes[0].flags, MB_ICONWARNING_FLAG);
  EXPECT_EQ(platform->messageBoxes[0].owner, form->Handle());
  EXPECT_EQ(form->TrayBitmap(), nullptr);
  EXPECT_EQ(form->MaskBitmap(), nullptr);
  EXPECT_EQ(platform->LiveBitmaps(), 0u);
  EXPECT_TRUE(app->Terminated());
  EXPECT_EQ(memory->queries, 0) << "a later start-up step ran";
  Quit();
  // The figure was never read, so the stored one must survive the exit.
  EXPECT_EQ(Settings(), "[TrayIcon]\r\nTrayInfo=3\r\n");
}

TEST_F(MainFormTest, TrayBitmapsAreOpaqueSixteenSquaresDescribedOnce) {
  Start();
  const TIconInfo& info = form->IconInfo();
  EXPECT_TRUE(info.fIcon);
  EXPECT_EQ(info.hbmColor, form->TrayBitmap()->Handle());
  EXPECT_EQ(info.hbmMask, form->MaskBitmap()->Handle());
  const auto* mask = platform->Bitmap(info.hbmMask);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->width, 16);
  EXPECT_EQ(mask->height, 16);
  for (int32_t pixel : mask->pixels) ASSERT_EQ(pixel, clBlack);
  Quit();
  EXPECT_EQ(platform->LiveBitmaps(), 0u);
}

TEST_F(MainFormTest, ClosingHidesAndTheEndOfTheSessionQuits) {
  Start();
  form->Show();
  platform->Send(form->Handle(), WM_CLOSE_MSG);
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(app->Terminated());
  EXPECT_TRUE(platform->EndSession());
  EXPECT_TRUE(app->Terminated());
}

TEST_F(MainFormTest, ACancelledShutdownLeavesTheProgramRunningWithItsIcon) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=3\r\n[HotKey]\r\nHK_Switch=Ctrl+Alt+S\r\n");
  Start();
  form->M_Mem->Click();
  // Asked first, the program consents and stores the figure: the session may still end.
  EXPECT_FALSE(platform->EndSession(/*userCancels=*/true));
  EXPECT_NE(Settings().find("TrayInfo=4"), std::string::npos) << Settings();
  EXPECT_FALSE(app->Terminated());
  ASSERT_NE(platform->TheTrayEntry(), nullptr);
  EXPECT_TRUE(platform->TheTrayEntry()->shown);
  // Everything goes on: the figure is refreshed, the hotkeys answer.
  memory->status.availPhys = 78 * MB;
  platform->Advance(2000);
  EXPECT_EQ(tray_picture::TextOf(platform->TheTrayEntry()->icon.picture.pixels), "78");
  ASSERT_TRUE(platform->PressHotKey(MOD_CONTROL_FLAG | MOD_ALT_FLAG, 'S'));
  app->ProcessMessages();
  EXPECT_EQ(form->TrayInfo(), 5);
  // A later shutdown that goes through ends it.
  EXPECT_TRUE(platform->EndSession());
  EXPECT_TRUE(app->Terminated());
}

TEST_F(MainFormTest, EndOfSessionStoresTheFigureBeforeTheProcessMayBeEnded) {
  Start();
  platform->Send(form->Handle(), WM_QUERYENDSESSION_MSG);
  platform->Send(form->Handle(), WM_ENDSESSION_MSG, 1);
  EXPECT_EQ(Settings(), "[TrayIcon]\r\nTrayInfo=5\r\n");
}

TEST_F(MainFormTest, FigureChosenInTheMenuIsStoredAtExit) {
  Start();
  form->M_CPU->Click();
  EXPECT_EQ(form->TrayInfo(), 3);
  EXPECT_EQ(CheckedFigure(), 3);
  form->M_CPU->Click();  // the checked one again: stays checked
  EXPECT_EQ(CheckedFigure(), 3);
  form->M_Exit->Click();
  EXPECT_TRUE(app->Terminated());
  Quit();
  EXPECT_EQ(Settings(), "[TrayIcon]\r\nTrayInfo=3\r\n");
}

TEST_F(MainFormTest, WriteFailureAtExitIsReportedAndTheProgramStillEnds) {
  platform->SetExecutablePath((dir / "missing" / "Velmora.exe").string());
  Start();
  Quit();
  ASSERT_EQ(platform->messageBoxes.size(), 1u);
  EXPECT_EQ(platform->messageBoxes[0].text,
            (dir / "missing" / "Velmora.ini").string() + " に書き込めません.");
}

TEST_F(MainFormTest, AFigureWhoseWriteWasRefusedIsWrittenOnceTheFileCanBeWrittenAgain) {
  WriteSettings("[TrayIcon]\r\nTrayInfo=3\r\n");
  Start();
  form->M_Mem->Click();
  // A folder in the file's place: the stores at the session's end are refused (and said so).
  fs::rename(Ini(), dir / "kept.ini");
  fs::create_directory(Ini());
  EXPECT_TRUE(platform->EndSession());
  EXPECT_FALSE(platform->messageBoxes.empty());
  // The file is back before the program's end: the figure chosen is what it holds.
  fs::remove(Ini());
  fs::rename(dir / "kept.ini", Ini());
  Quit();
  EXPECT_EQ(Settings(), "[TrayIcon]\r\nTrayInfo=4\r\n");
}

TEST_F(MainFormTest, NumericArgumentOptimisesThatAmountAndQuits) {
  struct Case {
    const char* arg;
    int blocks;  // -1: normal start
  } cases[] = {{"64", 64},   {" 64", 64},  {"+64", 64},  {"$40", 64},  {"0x40", 64}, {"0", 0},
               {"-5", 0},    {"64 ", -1},  {"64MB", -1}, {"abc", -1},  {"", -1},
               {"1024", 1024}, {"2000", 1024}};  // one run takes at most 1024 MB, and says so
  for (const Case& c : cases) {
    blocks.log.clear();
    app = nullptr;  // a fresh application for each start
    auto backend = std::make_unique<HeadlessBackend>();
    platform = backend.get();
    app = std::make_unique<TApplication>(std::move(backend));
    platform->SetExecutablePath((dir / "Velmora.exe").string());
    Start({"Velmora.exe", c.arg});
    const bool optimised = c.blocks >= 0;
    EXPECT_EQ(app->Terminated(), optimised) << c.arg;
    long commits = std::count_if(blocks.log.begin(), blocks.log.end(),
                                 [](const std::string& s) { return s[0] == 'C'; });
    EXPECT_EQ(commits, optimised ? c.blocks : 0) << c.arg;
    EXPECT_EQ(form->MaxMem->Tag(), optimised ? 35 : 0) << c.arg;
    const std::vector<std::string> named =
        std::string(c.arg) == "2000"
            ? std::vector<std::string>{"一度に最適化できるのは 1024MB までです。2000MB の指定は 1024MB で実行しました"}
            : std::vector<std::string>{};
    EXPECT_EQ(BoxTexts(), named) << c.arg;
    // Such a start ends after its run: its box closes by itself, so that one started every
    // hour cannot pile up boxes.
    for (const auto& box : platform->messageBoxes) EXPECT_GT(box.timeoutMs, 0u) << c.arg;
  }
}

// A start with an amount may run as a scheduled task while nobody is logged on: whatever its
// start-up meets, it runs its amount and ends, and no box of it waits for ever.
struct UnattendedCase {
  const char* name;
  bool desktopVisible;
  std::string file;
  bool failTimers;
};

class UnattendedStartTest : public MainFormTest, public testing::WithParamInterface<UnattendedCase> {};

TEST_P(UnattendedStartTest, RunsItsAmountAndEndsWithNoBoxWaitingForEver) {
  const UnattendedCase& c = GetParam();
  WriteSettings(c.file);
  platform->SetNobodyAtTheDesktop(true);
  platform->SetDesktopVisible(c.desktopVisible);
  // The system runs out of timers while the first box is up: a later start-up step fails.
  if (c.failTimers)
    platform->OnNextMessageBox([this](const HeadlessBackend::MessageBoxRecord&) {
      platform->FailTimers(true);
      return 1;
    });
  testing::internal::CaptureStderr();
  Start({"Velmora.exe", "16"});
  platform->FailTimers(false);
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(app->Terminated());
  EXPECT_EQ(std::count_if(blocks.log.begin(), blocks.log.end(), [](const std::string& s) { return s[0] == 'C'; }), 16);
  EXPECT_EQ(platform->boxesNobodyAnswers, 0);
  if (c.desktopVisible) {
    ASSERT_EQ(platform->messageBoxes.size(), c.failTimers ? 2u : 1u);
    for (const auto& box : platform->messageBoxes) EXPECT_EQ(box.timeoutMs, kUnattendedBoxMs) << box.text;
  } else {
    EXPECT_TRUE(platform->messageBoxes.empty());
    EXPECT_NE(written.find("は整数ではありません"), std::string::npos) << written;
  }
  Quit();
  EXPECT_EQ(Settings().rfind(c.file, 0), 0u) << Settings();
}

INSTANTIATE_TEST_SUITE_P(
    Starts, UnattendedStartTest,
    testing::Values(UnattendedCase{"BadValueAtTheDesktop", true, "[Defrag]\r\nAutoCPU=abc\r\n", false},
                    UnattendedCase{"BadValueWithNobodyLoggedOn", false, "[Defrag]\r\nAutoCPU=\r\n", false},
                    UnattendedCase{"TrayInfoPastTheMenu", true, "[TrayIcon]\r\nTrayInfo=99\r\n", false},
                    UnattendedCase{"StartUpStepFails", true, "[Defrag]\r\nAutoCPU=abc\r\n", true}),
    [](const testing::TestParamInfo<UnattendedCase>& info) { return std::string(info.param.name); });

TEST_F(MainFormTest, FirstReadingHappensBeforeTheSettingsThatNeedTotalMemory) {
  memory->status.totalPhys = 100 * MB;
  Start();
  EXPECT_EQ(form->M_SetValue->Tag(), 25);
  EXPECT_EQ(form->AutoMemory(), -12);
  EXPECT_EQ(form->M_100->Caption, "100%(100MB)");
}

TEST_F(MainFormTest, SixteenGigabytesShowAsSuchNotNegative) {
  memory->status.totalPhys = 16 * 1024 * MB;
  Start();
  EXPECT_EQ(form->SystemProbe->Tag(), 16384);
  EXPECT_EQ(form->M_10->Tag(), 1024);
}

TEST_F(MainFormTest, TinyMachineAutoMemoryDefaultIsZeroWhichIsOn) {
  memory->status.totalPhys = 7 * MB;
  Start();
  EXPECT_EQ(form->AutoMemory(), 0);
}

}  // namespace

namespace {

TEST_F(MainFormTest, ProbeThatCannotStartFailsTheFormWholeAndLeavesNothingBehind) {
  cpu->openError = "Faild to call ntdll.DLL";
  try {
    Start();
    FAIL() << "the form was built";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Faild to call ntdll.DLL");
  }
  EXPECT_EQ(MainForm, nullptr);
  EXPECT_EQ(app->ComponentCount(), 0);
  EXPECT_EQ(platform->LiveTimers(), 0u);
  EXPECT_EQ(platform->LiveBitmaps(), 0u);
  EXPECT_EQ(cpu->closes, cpu->opens);
}

}  // namespace
