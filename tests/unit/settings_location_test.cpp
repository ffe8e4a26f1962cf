// Where the settings live: beside the program when that file can be written, else in the
// user's application-data folder (made on first use from the file beside the program), and
// beside the program again when neither place can be written. Chosen once per run: a refusal
// later in the run is a refused write, never a move to the other place.
#include "app/settings_file.h"

#include <optional>

#include "framework/desktop.h"
#include "framework/platform.h"
#include "tests/unit/main_form_fixture.h"

namespace {

class SettingsLocationTest : public MainFormTest {
 protected:
  SettingsLocationTest() {
    fs::create_directories(dir / "data");
    platform->SetUserDataFolder((dir / "data").string());
  }
  // A program folder nobody can write in, whoever runs the test: a file stands at its path.
  void ProgramInFolderNobodyWrites() {
    std::ofstream(dir / "Program Files") << "not a folder";
    platform->SetExecutablePath((dir / "Program Files" / "Velmora.exe").string());
  }
  // The user's data folder made unusable in the same way.
  void NoUsableDataFolder() {
    std::ofstream(dir / "no data") << "not a folder";
    platform->SetUserDataFolder((dir / "no data").string());
  }
  fs::path Own() const { return dir / "data" / "Velmora" / "Velmora.ini"; }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(SettingsLocationTest, PortableFolderKeepsTheFileBesideTheProgram) {
  Start();
  EXPECT_EQ(form->SettingsPath(), Ini().string());
  Quit();
  EXPECT_EQ(Settings(), "[TrayIcon]\r\nTrayInfo=5\r\n");
  EXPECT_FALSE(fs::exists(dir / "data" / "Velmora"));
  // Testing the folder left nothing behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);  // the file and the data folder
}

TEST_F(SettingsLocationTest, FolderNobodyWritesUsesTheUsersOwnFileWithoutABoxAtExit) {
  ProgramInFolderNobodyWrites();
  Start();
  EXPECT_EQ(form->SettingsPath(), Own().string());
  form->M_CPU->Click();
  Quit();
  EXPECT_TRUE(platform->messageBoxes.empty());
  EXPECT_EQ(Read(Own()), "[TrayIcon]\r\nTrayInfo=3\r\n");
}

// winget replaces its package folder at every upgrade: settings kept beside the exe there would
// be lost with it, so they live in the user's own file, which starts as a copy of any beside it.
TEST_F(SettingsLocationTest, ProgramThatWingetInstalledKeepsItsSettingsWhereUpgradesLeaveThem) {
  const fs::path folder = dir / "AppData" / "Local" / "Microsoft" / "WinGet" / "Packages" /
                          "Velmora.Velmora_Microsoft.Winget.Source_8wekyb3d8bbwe" / "Velmora-1.05" / "Windows-64bit";
  fs::create_directories(folder);
  std::ofstream(folder / "Velmora.ini", std::ios::binary) << "[Defrag]\r\nAutoCPU=70\r\n";
  platform->SetExecutablePath((folder / "Velmora.exe").string());
  Start();
  EXPECT_EQ(form->SettingsPath(), Own().string());
  EXPECT_EQ(form->AutoCPU(), 70);
  Quit();
  EXPECT_EQ(Read(Own()), "[Defrag]\r\nAutoCPU=70\r\n[TrayIcon]\r\nTrayInfo=5\r\n");
}

// Started as the "velmora" command, the program's path is winget's link: the settings are
// placed by where the link leads, as Windows gives that path.
struct LinkCase {
  const char* name;
  const char* modulePath;                 // what the system says the program was started as
  std::optional<std::string> finalPath;  // what it answers for that path's final path
  const char* program;                    // the program's own path, by which the settings go
  bool inPackageFolder;                   // kept in the user's own file
};

class ProgramPathTest : public SettingsLocationTest, public testing::WithParamInterface<LinkCase> {};

TEST_P(ProgramPathTest, SettingsAreChosenByWhereTheLinkLeads) {
  const LinkCase& c = GetParam();
  platform->SetExecutablePath(c.modulePath);
  platform->finalPathName = [&](const std::string& path) {
    return path == c.modulePath ? c.finalPath : std::nullopt;
  };
  const std::string program = FinalPathOf(ExecutablePath());
  EXPECT_EQ(program, c.program);
  EXPECT_EQ(InWingetPackageFolder(program), c.inPackageFolder);
}

constexpr const char* kUserLink = "C:\\Users\\Aiko\\AppData\\Local\\Microsoft\\WinGet\\Links\\velmora.exe";
constexpr const char* kUserPackage =
    "C:\\Users\\Aiko\\AppData\\Local\\Microsoft\\WinGet\\Packages\\Velmora.Velmora_Microsoft.Winget.Source_8wekyb3d8bbwe"
    "\\Velmora-1.05\\Windows-64bit\\Velmora.exe";
constexpr const char* kMachineLink = "C:\\Program Files\\WinGet\\Links\\velmora.exe";
constexpr const char* kMachinePackage =
    "C:\\Program Files\\WinGet\\Packages\\Velmora.Velmora_Microsoft.Winget.Source_8wekyb3d8bbwe"
    "\\Velmora-1.05\\Windows-64bit\\Velmora.exe";

INSTANTIATE_TEST_SUITE_P(
    Installs, ProgramPathTest,
    testing::Values(
        LinkCase{"UserScopeLink", kUserLink, std::string("\\\\?\\") + kUserPackage, kUserPackage, true},
        LinkCase{"MachineScopeLink", kMachineLink, std::string("\\\\?\\") + kMachinePackage, kMachinePackage, true},
        LinkCase{"PackageStartedFromExplorer", kUserPackage, std::string("\\\\?\\") + kUserPackage, kUserPackage, true},
        // --location: the folder the user named, which winget does not replace as a whole.
        LinkCase{"LocationInstall", kUserLink, "\\\\?\\D:\\Tools\\Velmora\\Velmora-1.05\\Windows-64bit\\Velmora.exe",
                 "D:\\Tools\\Velmora\\Velmora-1.05\\Windows-64bit\\Velmora.exe", false},
        LinkCase{"LocationOnAShare", kMachineLink, "\\\\?\\UNC\\fileserver\\tools\\Velmora\\Velmora.exe",
                 "\\\\fileserver\\tools\\Velmora\\Velmora.exe", false},
        LinkCase{"PlainPortable", "D:\\Portable\\Velmora\\Velmora.exe", "\\\\?\\D:\\Portable\\Velmora\\Velmora.exe",
                 "D:\\Portable\\Velmora\\Velmora.exe", false},
        LinkCase{"PortableOnAShare", "\\\\fileserver\\tools\\Velmora.exe", "\\\\?\\UNC\\fileserver\\tools\\Velmora.exe",
                 "\\\\fileserver\\tools\\Velmora.exe", false},
        LinkCase{"ResolutionFails", kUserLink, std::nullopt, kUserLink, false},
        LinkCase{"EmptyAnswer", kUserLink, std::string(), kUserLink, false}),
    [](const testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

// The same with files: the settings go where the link leads, and nothing lands beside the link.
TEST_F(SettingsLocationTest, ProgramStartedThroughALinkKeepsItsSettingsWhereTheLinkLeads) {
  const fs::path links = dir / "Links", portable = dir / "Tools" / "Velmora",
                 package = dir / "WinGet" / "Packages" / "Velmora.Velmora_8wekyb3d8bbwe" / "Windows-64bit";
  for (const fs::path& folder : {links, portable, package}) fs::create_directories(folder);
  std::ofstream(portable / "Velmora.ini", std::ios::binary) << "[Defrag]\r\nAutoCPU=70\r\n";
  std::string target;
  platform->SetExecutablePath((links / "velmora.exe").string());
  platform->finalPathName = [&](const std::string& path) -> std::optional<std::string> {
    if (path == (links / "velmora.exe").string()) return "\\\\?\\" + target;
    return std::nullopt;
  };
  target = (portable / "Velmora.exe").string();
  Start();
  EXPECT_EQ(form->SettingsPath(), (portable / "Velmora.ini").string());
  EXPECT_EQ(form->AutoCPU(), 70);
  Quit();
  target = (package / "Velmora.exe").string();
  Start();
  EXPECT_EQ(form->SettingsPath(), Own().string());
  Quit();
  EXPECT_TRUE(fs::is_empty(links));
  EXPECT_FALSE(fs::exists(package / "Velmora.ini"));
}

TEST_F(SettingsLocationTest, TheUsersOwnFileIsReadAndNotReplacedOnceItExists) {
  ProgramInFolderNobodyWrites();
  fs::create_directories(Own().parent_path());
  std::ofstream(Own(), std::ios::binary) << "[Defrag]\r\nAutoCPU=70\r\n";
  Start();
  EXPECT_EQ(form->AutoCPU(), 70);
  Quit();
  EXPECT_EQ(Read(Own()), "[Defrag]\r\nAutoCPU=70\r\n[TrayIcon]\r\nTrayInfo=5\r\n");
}

TEST_F(SettingsLocationTest, ReadOnlyFileBesideTheProgramIsCopiedOnFirstUse) {
  WriteSettings("[Defrag]\r\nAutoCPU=70\r\n");
  fs::permissions(Ini(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  if (std::ofstream(Ini(), std::ios::app).is_open()) {
    fs::permissions(Ini(), fs::perms::owner_write, fs::perm_options::add);
    GTEST_SKIP() << "this user may write to read-only files";
  }
  Start();
  EXPECT_EQ(form->AutoCPU(), 70);  // the administrator's setting carried over
  Quit();
  fs::permissions(Ini(), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_TRUE(platform->messageBoxes.empty());
  EXPECT_EQ(Read(Own()), "[Defrag]\r\nAutoCPU=70\r\n[TrayIcon]\r\nTrayInfo=5\r\n");
  EXPECT_EQ(Settings(), "[Defrag]\r\nAutoCPU=70\r\n");
}

TEST_F(SettingsLocationTest, NeitherPlaceWritableReportsTheFileBesideTheProgramAtExit) {
  ProgramInFolderNobodyWrites();
  NoUsableDataFolder();
  Start();
  Quit();
  ASSERT_EQ(platform->messageBoxes.size(), 1u);
  EXPECT_EQ(platform->messageBoxes[0].text,
            (dir / "Program Files" / "Velmora.ini").string() + " に書き込めません.");
}

// A backup or sync program holds the file for a moment (here a folder stands in its place).
TEST_F(SettingsLocationTest, RefusalDuringTheRunIsReportedAndNothingMovesToTheDataFolder) {
  Start();
  form->M_CPU->Click();
  fs::create_directories(Ini());
  Quit();
  ASSERT_EQ(platform->messageBoxes.size(), 1u);
  EXPECT_EQ(platform->messageBoxes[0].text, Ini().string() + " に書き込めません.");
  EXPECT_FALSE(fs::exists(dir / "data" / "Velmora"));
  fs::remove(Ini());
}

TEST_F(SettingsLocationTest, DialogNamesLoadsAndWritesTheFileOfThisRun) {
  WriteSettings("[Defrag]\r\nAutoCPU=70\r\n");
  Start();
  // Held by another program while the dialog opens: still the file this run uses.
  fs::rename(Ini(), dir / "aside.ini");
  fs::create_directories(Ini());
  std::string label;
  OpenSettingForm([&](TSettingForm& f) {
    label = f.L_SettingsPath->Caption();
    platform->Click(f.B_OK->Handle());
    f.ModalResult = mrCancel;
  });
  EXPECT_EQ(label, PathToShow(Ini().string()));
  ASSERT_FALSE(platform->messageBoxes.empty());
  EXPECT_EQ(platform->messageBoxes.back().text, Ini().string() + " に書き込めません.");
  EXPECT_FALSE(fs::exists(dir / "data" / "Velmora"));
  // Released again: the next OK stores into it, over what the user had.
  fs::remove(Ini());
  fs::rename(dir / "aside.ini", Ini());
  OpenSettingForm([&](TSettingForm& f) {
    EXPECT_EQ(f.E_AutoCPU->Position(), 70);
    platform->Click(f.B_OK->Handle());
  });
  EXPECT_NE(Settings().find("AutoCPU=70"), std::string::npos);
  EXPECT_NE(Settings().find("HK_Window="), std::string::npos);
}

TEST_F(SettingsLocationTest, NoDataFolderNamedKeepsThePortableBehaviour) {
  platform->SetUserDataFolder("");
  ProgramInFolderNobodyWrites();
  Start();
  EXPECT_EQ(form->SettingsPath(), (dir / "Program Files" / "Velmora.ini").string());
}

}  // namespace
