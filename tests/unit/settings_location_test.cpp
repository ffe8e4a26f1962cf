// Where the settings live: beside the program when that file can be written, else in the
// user's application-data folder (made on first use from the file beside the program), and
// beside the program again when neither place can be written.
#include "app/settings_file.h"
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
  EXPECT_EQ(SettingsFilePath(), Ini().string());
  Quit();
  EXPECT_EQ(Settings(), "[TrayIcon]\r\nTrayInfo=5\r\n");
  EXPECT_FALSE(fs::exists(dir / "data" / "Velmora"));
  // Testing the folder left nothing behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);  // the file and the data folder
}

TEST_F(SettingsLocationTest, FolderNobodyWritesUsesTheUsersOwnFileWithoutABoxAtExit) {
  ProgramInFolderNobodyWrites();
  Start();
  EXPECT_EQ(SettingsFilePath(), Own().string());
  form->M_CPU->Click();
  Quit();
  EXPECT_TRUE(platform->messageBoxes.empty());
  EXPECT_EQ(Read(Own()), "[TrayIcon]\r\nTrayInfo=3\r\n");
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

TEST_F(SettingsLocationTest, NoDataFolderNamedKeepsThePortableBehaviour) {
  platform->SetUserDataFolder("");
  ProgramInFolderNobodyWrites();
  Start();
  EXPECT_EQ(SettingsFilePath(), (dir / "Program Files" / "Velmora.ini").string());
}

}  // namespace
