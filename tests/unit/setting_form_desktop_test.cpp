// The settings dialog on a user's desktop: starting with Windows through the user's start-up
// entry, hotkeys another program holds named at start and on OK, and the settings file in use
// shown under the pages.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/desktop.h"
#include "framework/hotkey.h"
#include "settings/setting_form.h"
#include "tests/unit/main_form_fixture.h"

namespace {

// Runs the main form on a backend that stands in for the user's desktop, with its start-up
// entries, its hotkeys held by other programs and its tray balloons. Each dialog test prepares
// that desktop and the settings file first, calls Start, and then works the settings dialog in a
// callback given to OpenSettingForm. Results are read from what is left behind: the start-up
// entries, the message boxes, the settings file and the keys that answer. The order matters,
// because the start itself repairs the start-up entry and registers the hotkeys. Two further tests
// call the command splitter and the path shortener directly.
constexpr TShortCut kCtrlAltW = scCtrl | scAlt | 'W';
constexpr TShortCut kCtrlAltQ = scCtrl | scAlt | 'Q';

class SettingFormDesktopTest : public MainFormTest {
 protected:
  // Opens the dialog, sets the box as given and presses OK; whether the box was ticked at opening.
  bool OkWithStartBox(bool on) {
    // Set inside the callback and returned after the dialog has closed, so it tells how the box
    // read the stored entry, not what was asked for.
    bool ticked = false;
    OpenSettingForm([&](TSettingForm& f) {
      ticked = f.Chk_StartWithWindows->Checked();
      // A click toggles the box, so it is sent only when the box differs from the wanted state.
      // When they agree the box stays untouched, which the tests of unchanged entries rely on.
      if (f.Chk_StartWithWindows->Checked() != on) platform->Click(f.Chk_StartWithWindows->Handle());
      platform->Click(f.B_OK->Handle());
    });
    return ticked;
  }
  // The form in which the dialog stores the entry: the full path of the program in double quotes.
  std::string Quoted() const { return "\"" + (dir / "Velmora.exe").string() + "\""; }
};

TEST_F(SettingFormDesktopTest, StartBoxWritesAndRemovesTheUsersStartupEntry) {
  Start();
  EXPECT_FALSE(OkWithStartBox(true));
  EXPECT_EQ(platform->startupEntries, (std::map<std::string, std::string>{{"Velmora", Quoted()}}));
  // The returned true shows that a newly opened dialog read the entry written by the first OK.
  EXPECT_TRUE(OkWithStartBox(false));
  EXPECT_TRUE(platform->startupEntries.empty());
  EXPECT_TRUE(platform->messageBoxes.empty());
  EXPECT_EQ(Settings().find("Velmora.exe"), std::string::npos);  // the registry is the only record
}

// The entry's name is the same in every case, so only the stored command decides: quotes and
// letter case make no difference, while another folder or a trailing argument leaves the box
// clear.
TEST_F(SettingFormDesktopTest, StartBoxIsTickedOnlyForAnEntryNamingThisProgram) {
  struct Case {
    std::string stored;
    bool ticked;
  } cases[] = {{Quoted(), true},
               {(dir / "Velmora.exe").string(), true},  // without quotes, as written by hand
               {"\"" + (dir / "VELMORA.EXE").string() + "\"", true},
               {"\"C:\\Other\\Velmora.exe\"", false},
               {Quoted() + " 64", false}};
  Start();
  for (const Case& c : cases) {
    platform->startupEntries = {{"Velmora", c.stored}};
    // The expected state is also the wanted one, so a box that was read correctly is never clicked
    // and OK meets it unchanged.
    EXPECT_EQ(OkWithStartBox(c.ticked), c.ticked) << c.stored;
    // An unchanged box leaves the entry as it was, another program's included.
    EXPECT_EQ(platform->startupEntries["Velmora"], c.stored);
  }
}

// An upgrade unpacks the new version into a folder of its own and deletes the old one: at start
// an entry that names a Velmora.exe no longer there follows the running copy; every other entry
// stays as it was, and the box reads what the entry now says.
struct MovedEntryCase {
  const char* name;
  // A function, because the paths depend on the test's folder, which is handed over only when the
  // test runs.
  std::function<std::string(const fs::path& dir)> stored;  // nothing stored when it gives "-"
  std::function<std::string(const fs::path& dir)> after;   // "=": as stored
  bool ticked;
};

class StartupEntryAfterUpgradeTest : public SettingFormDesktopTest,
                                     public testing::WithParamInterface<MovedEntryCase> {};

// The folders, the running program's path and the stored entry must all be in place before Start,
// since that is when the entry is compared and rewritten. Afterwards the dialog is opened to check
// that the box agrees with the result.
TEST_P(StartupEntryAfterUpgradeTest, EntryNamingAVanishedCopyFollowsThisOne) {
  const MovedEntryCase& c = GetParam();
  fs::create_directories(dir / "Velmora-1.06");
  platform->SetExecutablePath((dir / "Velmora-1.06" / "Velmora.exe").string());
  // Another portable copy, and winget's link to this copy, both there.
  fs::create_directories(dir / "portable");
  std::ofstream(dir / "portable" / "Velmora.exe") << "exe";
  fs::create_directories(dir / "Links");
  std::ofstream(dir / "Links" / "velmora.exe") << "link";
  platform->finalPathName = [this](const std::string& path) -> std::optional<std::string> {
    if (path == (dir / "Links" / "velmora.exe").string())
      return "\\\\?\\" + (dir / "Velmora-1.06" / "Velmora.exe").string();
    return std::nullopt;
  };
  const std::string stored = c.stored(dir);
  if (stored != "-") platform->startupEntries = {{"Velmora", stored}};
  Start();
  const std::string after = c.after(dir);
  if (after == "-") {
    EXPECT_TRUE(platform->startupEntries.empty());
  } else {
    EXPECT_EQ(platform->startupEntries["Velmora"], after == "=" ? stored : after);
  }
  // Reading through operator[] adds an empty entry when there is none. For the case without an
  // entry the map is therefore cleared again on the next line, or the dialog would meet an entry
  // that the case does not have.
  const std::string entry = platform->startupEntries["Velmora"];
  if (after == "-") platform->startupEntries.clear();
  EXPECT_EQ(OkWithStartBox(c.ticked), c.ticked);
  if (after != "-") {
    EXPECT_EQ(platform->startupEntries["Velmora"], entry);  // an unchanged box changes nothing
  }
}

std::string Q(const fs::path& path) { return "\"" + path.string() + "\""; }
// Same and None return the markers that the test looks for: "=" means the entry must equal what
// was stored, "-" means there is no entry at all. An empty string could not serve as the second
// marker, because an empty entry is a case of its own.
std::string Same(const fs::path&) { return "="; }
std::string None(const fs::path&) { return "-"; }
// Must name the same folder and file as the path given to SetExecutablePath in the test, or no
// rewritten entry would match.
std::string ThisCopy(const fs::path& dir) { return Q(dir / "Velmora-1.06" / "Velmora.exe"); }

// The entry is rewritten only when it holds a full path to a file of this program's name, that
// file is gone, and its drive or share can be reached. The other cases each break one of these
// conditions and expect the text unchanged. Rewriting replaces the program part and adds the
// quotes, so an unquoted path followed by " 64" becomes this copy's quoted path followed by " 64".
INSTANTIATE_TEST_SUITE_P(
    Entries, StartupEntryAfterUpgradeTest,
    testing::Values(
        MovedEntryCase{"VanishedQuoted", [](auto& d) { return Q(d / "Velmora-1.05" / "Velmora.exe"); }, ThisCopy, true},
        MovedEntryCase{"VanishedUnquotedWithSpaces",
                       [](auto& d) { return (d / "Old copy" / "Velmora.exe").string(); }, ThisCopy, true},
        MovedEntryCase{"VanishedInCapitals", [](auto& d) { return Q(d / "OLD" / "VELMORA.EXE"); }, ThisCopy, true},
        // What follows the program is kept; the log-on then runs that, not the resident program.
        MovedEntryCase{"VanishedWithArguments", [](auto& d) { return Q(d / "Velmora-1.05" / "Velmora.exe") + " 64"; },
                       [](auto& d) { return ThisCopy(d) + " 64"; }, false},
        MovedEntryCase{"VanishedUnquotedWithArguments",
                       [](auto& d) { return (d / "Old copy" / "Velmora.exe").string() + " 64"; },
                       [](auto& d) { return ThisCopy(d) + " 64"; }, false},
        MovedEntryCase{"VanishedWithoutClosingQuote",
                       [](auto& d) { return "\"" + (d / "Velmora-1.05" / "Velmora.exe").string(); }, ThisCopy, true},
        MovedEntryCase{"ThisCopy", ThisCopy, Same, true},
        MovedEntryCase{"ThisCopyThroughWingetsLink", [](auto& d) { return Q(d / "Links" / "velmora.exe"); }, Same, true},
        MovedEntryCase{"AnotherCopyThatExists", [](auto& d) { return Q(d / "portable" / "Velmora.exe"); }, Same, false},
        MovedEntryCase{"AnotherProgramVanished", [](auto& d) { return Q(d / "Velmora-1.05" / "Other.exe"); }, Same, false},
        MovedEntryCase{"Empty", [](auto&) { return std::string(); }, Same, false},
        MovedEntryCase{"OnlyQuotes", [](auto&) { return std::string("\"\""); }, Same, false},
        MovedEntryCase{"NameWithoutFolder", [](auto&) { return std::string("Velmora.exe"); }, Same, false},
        MovedEntryCase{"PathWithVariables",
                       [](auto&) { return std::string("\"%LOCALAPPDATA%\\Velmora\\Velmora.exe\""); }, Same, false},
        // A removable drive or a share that is not there now may hold it still.
        MovedEntryCase{"DriveNotThere", [](auto&) { return std::string("\"Q:\\Velmora\\Velmora.exe\""); }, Same, false},
        MovedEntryCase{"ShareNotThere",
                       [](auto&) { return std::string("\"\\\\nowhere-velmora\\tools\\Velmora.exe\""); }, Same, false},
        MovedEntryCase{"NoEntry", None, None, false}),
    [](const testing::TestParamInfo<MovedEntryCase>& info) { return std::string(info.param.name); });

// A quoted program ends at the closing quote, or at the end of the text if there is none. An
// unquoted one runs through spaces up to the first ".exe" that ends a word, in any letter case:
// "C:\My Tools\Velmora.exe 64" is split before " 64", but "C:\My.exe Tools\Velmora.EXE" already
// after "My.exe". Without such an ending, as in "velmora --x", the first space divides. The
// arguments keep their leading space and lose trailing ones, so program and arguments can be
// joined again as they are.
TEST(StartupCommandSplit, ProgramAndArgumentsAsTheLogOnReadsThem) {
  struct Case {
    const char* command;
    const char* program;
    const char* arguments;
  } cases[] = {
      {"\"C:\\Program Files\\Velmora\\Velmora.exe\"", "C:\\Program Files\\Velmora\\Velmora.exe", ""},
      {"  \"C:\\Tools\\Velmora.exe\" 64 ", "C:\\Tools\\Velmora.exe", " 64"},
      {"C:\\My Tools\\Velmora.exe 64", "C:\\My Tools\\Velmora.exe", " 64"},
      {"C:\\My.exe Tools\\Velmora.EXE", "C:\\My.exe", " Tools\\Velmora.EXE"},
      {"C:\\Tools\\Velmora.exes", "C:\\Tools\\Velmora.exes", ""},
      {"velmora --x", "velmora", " --x"},
      {"\"C:\\Tools\\Velmora.exe", "C:\\Tools\\Velmora.exe", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    const TStartupCommand split = SplitStartupCommand(c.command);
    EXPECT_EQ(split.program, c.program) << c.command;
    EXPECT_EQ(split.arguments, c.arguments) << c.command;
  }
}

TEST_F(SettingFormDesktopTest, RefusedStartupEntryIsReportedAndTheDialogStaysOpen) {
  Start();
  platform->RefuseStartupChanges(true);
  bool stayedOpen = false;
  OpenSettingForm([&](TSettingForm& f) {
    // A second change, unrelated to the entry. If OK applied settings before storing them all, the
    // probe's interval at the end would be 700 and not 2000.
    platform->ScrollTo(f.Track_RefreshInterval->Handle(), 700);
    platform->Click(f.Chk_StartWithWindows->Handle());
    platform->Click(f.B_OK->Handle());
    // OK closes the dialog by setting ModalResult, so mrNone right after the click means that it
    // was refused.
    stayedOpen = f.ModalResult == mrNone;
    // Ends the dialog by hand, as the refused OK has left it running.
    f.ModalResult = mrCancel;
  });
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(platform->messageBoxes.size(), 1u);
  EXPECT_EQ(platform->messageBoxes[0].text,
            "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\Velmora に書き込めません.");
  EXPECT_TRUE(platform->startupEntries.empty());
  // Nothing takes effect until everything is stored.
  EXPECT_EQ(form->SystemProbe->RefreshInterval(), 2000);
}

TEST_F(SettingFormDesktopTest, HotKeyHeldElsewhereIsNamedOnOkWithItsFieldFocused) {
  Start();
  platform->HoldHotKeyElsewhere(MOD_CONTROL_FLAG | MOD_ALT_FLAG, 'W');
  bool stayedOpen = false, focused = false, onItsPage = false;
  bool closedAfterAnotherKey = false;
  OpenSettingForm([&](TSettingForm& f) {
    platform->EnterShortCut(f.HK_Window->Handle(), kCtrlAltW);
    // Moves the focus away from the hotkey field, so that finding it there after OK proves that
    // the refusal put it back.
    platform->SetFocus(f.TreeView->Handle());
    platform->Click(f.B_OK->Handle());
    stayedOpen = f.ModalResult == mrNone;
    focused = platform->FocusedControl() == f.HK_Window->Handle();
    onItsPage = f.ActivePage() == f.Tab_Hotkey;
    // The same dialog goes on with a free key, which shows that a refusal leaves it usable and
    // that the second OK closes it.
    platform->EnterShortCut(f.HK_Window->Handle(), kCtrlAltQ);
    platform->Click(f.B_OK->Handle());
    closedAfterAnotherKey = f.ModalResult == mrOk;
  });
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(focused);
  EXPECT_TRUE(onItsPage);
  EXPECT_TRUE(closedAfterAnotherKey);
  // Two presses of OK but one message: the second key raised no complaint.
  ASSERT_EQ(platform->messageBoxes.size(), 1u);
  EXPECT_EQ(platform->messageBoxes[0].text,
            "ホットキー Ctrl+Alt+W は他のプログラムが使用中のため登録できません。別のキーを選んでください");
  EXPECT_EQ(platform->messageBoxes[0].flags, MB_OK_FLAG | MB_ICONWARNING_FLAG);
  // The backend answers the key only if the program has registered it, so this checks the running
  // program and the next line the file.
  EXPECT_TRUE(platform->PressHotKey(MOD_CONTROL_FLAG | MOD_ALT_FLAG, 'Q'));
  EXPECT_NE(Settings().find("HK_Window=Ctrl+Alt+Q"), std::string::npos);
}

// The key typed for HK_Switch already belongs to HK_Defrag in the file. Both are this program's
// own fields, so the message must speak of two uses and not of another program.
TEST_F(SettingFormDesktopTest, KeyInTwoFieldsIsNamedAsSuchBeforeAnythingIsStoredOrApplied) {
  const std::string file =
      "[HotKey]\r\nHK_Defrag=Ctrl+Alt+D\r\nHK_Window=Ctrl+Alt+W\r\nHK_Switch=Ctrl+Alt+S\r\n";
  WriteSettings(file);
  Start();
  bool stayedOpen = false, focused = false, onItsPage = false, closedAfterAnotherKey = false;
  std::string fileMeanwhile;
  OpenSettingForm([&](TSettingForm& f) {
    platform->EnterShortCut(f.HK_Switch->Handle(), scCtrl | scAlt | 'D');
    platform->SetFocus(f.TreeView->Handle());
    platform->Click(f.B_OK->Handle());
    stayedOpen = f.ModalResult == mrNone;
    focused = platform->FocusedControl() == f.HK_Switch->Handle();
    onItsPage = f.ActivePage() == f.Tab_Hotkey;
    // Read between the two presses of OK, because the second one writes the file and would hide an
    // early write by the first.
    fileMeanwhile = Settings();
    platform->EnterShortCut(f.HK_Switch->Handle(), kCtrlAltQ);
    platform->Click(f.B_OK->Handle());
    closedAfterAnotherKey = f.ModalResult == mrOk;
  });
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(focused) << "the later of the two fields";
  EXPECT_TRUE(onItsPage);
  EXPECT_EQ(fileMeanwhile, file) << "stored before the key was named";
  EXPECT_TRUE(closedAfterAnotherKey);
  ASSERT_EQ(platform->messageBoxes.size(), 1u);
  EXPECT_EQ(platform->messageBoxes[0].text,
            "ホットキー Ctrl+Alt+D は 2 つの操作に割り当てられています。別のキーを選んでください");
  EXPECT_EQ(platform->messageBoxes[0].flags, MB_OK_FLAG | MB_ICONWARNING_FLAG);
  EXPECT_TRUE(platform->PressHotKey(MOD_CONTROL_FLAG | MOD_ALT_FLAG, 'Q'));
  // The field that had the key first keeps it through the refusal and the later OK.
  EXPECT_TRUE(platform->PressHotKey(MOD_CONTROL_FLAG | MOD_ALT_FLAG, 'D'));
  EXPECT_NE(Settings().find("HK_Switch=Ctrl+Alt+Q"), std::string::npos);
}

// A settings file may carry one key twice (written by hand, or by another copy): the start-up
// balloon names it as given twice, and only a key another program holds as held elsewhere.
struct SharedAtStartCase {
  const char* name;
  const char* file;
  const char* line;  // after the figures
  // The hotkey indices that another program's hold kept from being registered. The cases show 2
  // for HK_Window and 3 for HK_Switch. A key given twice within this program does not appear here.
  std::vector<int> refused;
};

class StartUpSharedHotKeyTest : public SettingFormDesktopTest,
                                public testing::WithParamInterface<SharedAtStartCase> {};

TEST_P(StartUpSharedHotKeyTest, BalloonNamesTheKeyGivenTwice) {
  // Held before Start, since the hotkeys are registered there. Cases without this key in their
  // file are not touched by it.
  platform->HoldHotKeyElsewhere(MOD_CONTROL_FLAG | MOD_ALT_FLAG, 'W');
  WriteSettings(GetParam().file);
  Start();
  ASSERT_EQ(platform->TheTrayEntry()->balloons.size(), 1u);
  const std::string text = platform->TheTrayEntry()->balloons[0].text;
  // The figures end in "MB" and a line break. Adding 4 to the position found skips these four
  // characters and leaves just the hotkey lines.
  EXPECT_EQ(text.substr(text.find("MB\r\n") + 4), GetParam().line);
  EXPECT_EQ(form->RefusedHotKeys(), GetParam().refused);
  EXPECT_TRUE(platform->PressHotKey(MOD_CONTROL_FLAG | MOD_ALT_FLAG, 'D')) << "the first index has it";
}

// Keys held elsewhere come before keys given twice, each kind on a line of its own, and no line
// break follows the last. When the held key is itself shared by two fields, only the first field's
// index 2 is listed and the sharing is not mentioned.
INSTANTIATE_TEST_SUITE_P(
    Files, StartUpSharedHotKeyTest,
    testing::Values(
        SharedAtStartCase{"FirstAndLast", "[HotKey]\r\nHK_Defrag=Ctrl+Alt+D\r\nHK_Switch=Ctrl+Alt+D\r\n",
                          "ホットキー Ctrl+Alt+D は 2 つの操作に割り当てられています", {}},
        SharedAtStartCase{"AllThree",
                          "[HotKey]\r\nHK_Defrag=Ctrl+Alt+D\r\nHK_Window=Ctrl+Alt+D\r\nHK_Switch=Ctrl+Alt+D\r\n",
                          "ホットキー Ctrl+Alt+D は 3 つの操作に割り当てられています", {}},
        // Held elsewhere twice over: named once, as held elsewhere.
        SharedAtStartCase{"HeldElsewhereAndShared",
                          "[HotKey]\r\nHK_Defrag=Ctrl+Alt+D\r\nHK_Window=Ctrl+Alt+W\r\nHK_Switch=Ctrl+Alt+W\r\n",
                          "ホットキー Ctrl+Alt+W は他のプログラムが使用中です", {2}},
        SharedAtStartCase{"Both",
                          "[HotKey]\r\nHK_Defrag=Ctrl+Alt+D\r\nHK_Window=Ctrl+Alt+W\r\nHK_Switch=Ctrl+Alt+D\r\n",
                          "ホットキー Ctrl+Alt+W は他のプログラムが使用中です\r\n"
                          "ホットキー Ctrl+Alt+D は 2 つの操作に割り当てられています",
                          {2}}),
    [](const testing::TestParamInfo<SharedAtStartCase>& info) { return info.param.name; });

TEST_F(SettingFormDesktopTest, StartUpBalloonNamesEveryHotKeyHeldElsewhere) {
  WriteSettings("[HotKey]\r\nHK_Defrag=Ctrl+Alt+D\r\nHK_Window=Ctrl+Alt+W\r\nHK_Switch=Ctrl+Alt+S\r\n");
  platform->HoldHotKeyElsewhere(MOD_CONTROL_FLAG | MOD_ALT_FLAG, 'W');
  platform->HoldHotKeyElsewhere(MOD_CONTROL_FLAG | MOD_ALT_FLAG, 'S');
  Start();
  ASSERT_EQ(platform->TheTrayEntry()->balloons.size(), 1u);
  const std::string text = platform->TheTrayEntry()->balloons[0].text;
  EXPECT_EQ(text.substr(0, 4), "CPU ");
  // Both keys share one sentence, separated by a comma, in the order of their indices 2 and 3.
  EXPECT_EQ(text.substr(text.find("MB\r\n") + 4),
            "ホットキー Ctrl+Alt+W, Ctrl+Alt+S は他のプログラムが使用中です");
  EXPECT_EQ(form->RefusedHotKeys(), (std::vector<int>{2, 3}));
}

TEST_F(SettingFormDesktopTest, StartUpBalloonWithEveryKeyTakenShowsTheFiguresOnly) {
  WriteSettings("[HotKey]\r\nHK_Window=Ctrl+Alt+W\r\n");
  Start();
  // at() throws when there is no balloon, so the test fails cleanly instead of reading past an
  // empty list.
  const std::string text = platform->TheTrayEntry()->balloons.at(0).text;
  EXPECT_EQ(text.find("ホットキー"), std::string::npos);
  // The text must stop right after the figures, without a line break left over for a hotkey line
  // that is not there.
  EXPECT_EQ(text.substr(text.size() - 2), "MB");
}

TEST_F(SettingFormDesktopTest, SettingsFileInUseIsShownUnderThePages) {
  fs::create_directories(dir / "data");
  platform->SetUserDataFolder((dir / "data").string());
  // A plain file takes the name of the program's folder, so no settings file can be created beside
  // the program. The one in use is then expected under the user's data folder.
  std::ofstream(dir / "Program Files") << "not a folder";
  platform->SetExecutablePath((dir / "Program Files" / "Velmora.exe").string());
  Start();
  std::string shown;
  OpenSettingForm([&](TSettingForm& f) {
    shown = f.L_SettingsPath->Caption();
    f.ModalResult = mrCancel;
  });
  // The expected path goes through PathToShow as well, because the length of the test folder's
  // path decides whether it is shortened.
  EXPECT_EQ(shown, PathToShow((dir / "data" / "Velmora" / "Velmora.ini").string()));
}

TEST(SettingsPathToShow, LongPathsKeepTheirDriveAndTheirEnd) {
  EXPECT_EQ(PathToShow("C:\\Tools\\Velmora.ini"), "C:\\Tools\\Velmora.ini");
  // Exactly at the limit: 3 for the drive, 27 letters and 12 for "\Velmora.ini" make 42, which is
  // still shown whole.
  const std::string exact42 = "C:\\" + std::string(27, 'a') + "\\Velmora.ini";
  EXPECT_EQ(PathToShow(exact42), exact42);
  // The full path takes 52 columns. The drive takes 3, the ellipsis counts as 2, and the last 37
  // columns of the path fill the 42. In the next case the four wide characters bring the total to
  // 41. The one column left cannot hold another, so the result stays one short.
  EXPECT_EQ(PathToShow("C:\\Users\\someone\\AppData\\Roaming\\Velmora\\Velmora.ini"),
            "C:\\…e\\AppData\\Roaming\\Velmora\\Velmora.ini");
  // Wide characters count twice and are never cut in half.
  EXPECT_EQ(PathToShow("C:\\Users\\山田太郎山田太郎\\AppData\\Velmora\\Velmora.ini"),
            "C:\\…山田太郎\\AppData\\Velmora\\Velmora.ini");
}

}  // namespace
