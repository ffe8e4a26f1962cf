#include "framework/ini_file.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <thread>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "framework/exceptions.h"
#include "framework/ini_document.h"
#include "system/files.h"
#include "tests/unit/ini_file_cases.h"

namespace {
namespace fs = std::filesystem;

std::string Utf8(const fs::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

fs::path FromUtf8(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

// Each test gets a folder of its own with one settings file path in it.
class IniFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    dir_ = fs::temp_directory_path() / ("velmora-ini-" + std::to_string(random()));
    fs::create_directories(dir_);
    path_ = dir_ / "Velmora.ini";
  }
  void TearDown() override {
    std::error_code error;
    if (fs::exists(path_, error))
      fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(dir_, error);
  }

  void Put(const std::string& bytes) {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  std::string Get() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
      names.insert(Utf8(entry.path().filename()));
    return names;
  }
  TIniFile Ini() const { return TIniFile(Utf8(path_)); }

  fs::path dir_;
  fs::path path_;
};

// ---- reading ----

TEST_F(IniFileTest, MissingFileGivesDefaultsAndStaysMissing) {
  TIniFile ini = Ini();
  EXPECT_EQ(ini.FileName(), Utf8(path_));
  EXPECT_EQ(ini.ReadString("TrayIcon", "FontColor", "clBlack"), "clBlack");
  EXPECT_EQ(ini.ReadInteger("Defrag", "AutoCPU", 80), 80);
  EXPECT_TRUE(ini.ReadBool("TrayIcon", "ResultFlag", true));
  EXPECT_FALSE(ini.ReadBool("Window", "Transparent", false));
  EXPECT_FALSE(fs::exists(path_));
}

// ---- files as users produce them ----

class IniFileReadCase : public IniFileTest,
                        public testing::WithParamInterface<ini_cases::ReadCase> {};

TEST_P(IniFileReadCase, ReadsWhatWindowsReads) {
  const ini_cases::ReadCase& c = GetParam();
  Put(c.file);
  for (const ini_cases::Lookup& lookup : c.lookups) {
    EXPECT_EQ(Ini().ReadString(lookup.section, lookup.key, ini_cases::kMissing), lookup.value)
        << lookup.section << "/" << lookup.key;
  }
  EXPECT_EQ(Get(), c.file);
}

INSTANTIATE_TEST_SUITE_P(Files, IniFileReadCase, testing::ValuesIn(ini_cases::ReadCases()),
                         ini_cases::CaseName());

class IniFileWriteCase : public IniFileTest,
                         public testing::WithParamInterface<ini_cases::WriteCase> {};

TEST_P(IniFileWriteCase, ChangesOnlyThatKeyInTheFilesOwnForm) {
  const ini_cases::WriteCase& c = GetParam();
  Put(c.before);
  Ini().WriteString(c.section, c.key, c.value);
  EXPECT_EQ(Get(), c.after);
  EXPECT_EQ(Entries(), std::set<std::string>{"Velmora.ini"});
  EXPECT_EQ(Ini().ReadString(c.section, c.key, ini_cases::kMissing), c.value);
  for (const ini_cases::Lookup& lookup : c.lookups) {
    EXPECT_EQ(Ini().ReadString(lookup.section, lookup.key, ini_cases::kMissing), lookup.value)
        << lookup.section << "/" << lookup.key;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, IniFileWriteCase, testing::ValuesIn(ini_cases::WriteCases()),
                         ini_cases::CaseName());

TEST_F(IniFileTest, MissingKeyGivesTheDefaultWithoutTrailingBlanks) {
  Put("[TrayIcon]\r\nFontColor=clRed\r\n");
  EXPECT_EQ(Ini().ReadString("TrayIcon", "BackColor", "clSilver"), "clSilver");
  EXPECT_EQ(Ini().ReadString("TrayIcon", "BackColor", "abc \t "), "abc");
  EXPECT_EQ(Ini().ReadString("Window", "FontColor", ""), "");
}

struct IntegerCase {
  const char* line;  // the line under [Defrag], or "" for no line
  int32_t value;
};

class IniFileReadInteger : public IniFileTest, public testing::WithParamInterface<IntegerCase> {};

TEST_P(IniFileReadInteger, Converts) {
  Put(std::string("[Defrag]\r\n") + GetParam().line + "\r\n");
  EXPECT_EQ(Ini().ReadInteger("Defrag", "AutoCPU", 80), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Lines, IniFileReadInteger,
                         testing::Values(IntegerCase{"", 80}, IntegerCase{"AutoCPU=90", 90},
                                         IntegerCase{"AutoCPU= -16", -16},
                                         IntegerCase{"AutoCPU=+16", 16},
                                         IntegerCase{"AutoCPU=$50", 80},
                                         IntegerCase{"autocpu=0x10", 16},
                                         IntegerCase{"AutoCPU=\"7\"", 7},
                                         IntegerCase{"Other=1", 80}));

TEST_F(IniFileTest, PresentButMalformedIntegerIsAnErrorNotTheDefault) {
  struct {
    const char* value;
    const char* message;
  } cases[] = {{"", "'' は整数ではありません"},
               {"abc", "'abc' は整数ではありません"},
               {"64MB", "'64MB' は整数ではありません"},
               {"2147483648", "'2147483648' は整数ではありません"}};
  for (const auto& c : cases) {
    Put(std::string("[Defrag]\r\nAutoCPU=") + c.value + "\r\n");
    try {
      Ini().ReadInteger("Defrag", "AutoCPU", 80);
      ADD_FAILURE() << "no error for '" << c.value << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_THROW(Ini().ReadBool("Defrag", "AutoCPU", true), EConvertError);
  }
}

TEST_F(IniFileTest, BoolIsAnyNonzeroInteger) {
  Put("[W]\r\nZero=0\r\nOne=1\r\nTwo=2\r\nMinus=-1\r\nHex=$0\r\n");
  TIniFile ini = Ini();
  EXPECT_FALSE(ini.ReadBool("W", "Zero", true));
  EXPECT_TRUE(ini.ReadBool("W", "One", false));
  EXPECT_TRUE(ini.ReadBool("W", "Two", false));
  EXPECT_TRUE(ini.ReadBool("W", "Minus", false));
  EXPECT_FALSE(ini.ReadBool("W", "Hex", true));
  EXPECT_TRUE(ini.ReadBool("W", "Missing", true));
}

TEST_F(IniFileTest, ValuesAreCutAt2047AnsiBytes) {
  std::string ascii(3000, 'a');
  std::string kana;
  for (int i = 0; i < 1100; ++i) kana += "\x82\xA0";  // あ in the ANSI code page
  Put("[S]\r\nA=" + ascii + "\r\nK=" + kana + "\r\nExact=" + std::string(2047, 'b') + "\r\n");
  TIniFile ini = Ini();
  EXPECT_EQ(ini.ReadString("S", "A", ""), std::string(2047, 'a'));
  std::string expected;
  for (int i = 0; i < 1023; ++i) expected += "あ";
  EXPECT_EQ(ini.ReadString("S", "K", ""), expected);
  EXPECT_EQ(ini.ReadString("S", "Exact", ""), std::string(2047, 'b'));
}

TEST_F(IniFileTest, EveryReadSeesTheFileAsItIsNow) {
  TIniFile ini = Ini();
  EXPECT_EQ(ini.ReadInteger("Defrag", "Value", 32), 32);
  Put("[Defrag]\r\nValue=64\r\n");
  EXPECT_EQ(ini.ReadInteger("Defrag", "Value", 32), 64);
  Put("[Defrag]\r\nValue=128\r\n");
  EXPECT_EQ(ini.ReadInteger("Defrag", "Value", 32), 128);
  fs::remove(path_);
  EXPECT_EQ(ini.ReadInteger("Defrag", "Value", 32), 32);
}

// ---- writing ----

TEST_F(IniFileTest, TextTheAnsiCodePageCannotHoldIsRefusedAndTheFileKept) {
  struct {
    const char* before;  // nullptr: no file
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {{"[A]\r\nk=1\r\n", "A", "k", "\xF0\x9F\x98\x80"},  // an emoji
               {"[A]\r\nk=1\r\n", "A", "k", "caf\xC3\xA9"},          // é: no best fit to e
               {"[A]\r\nk=1\r\n", "A", "k\xC3\xA9", "1"},
               {"[A]\r\nk=1\r\n", "\xC3\xA9", "k", "1"},
               {"[A]\r\nk=1\r\n", "A", "k", "\xFF"},  // not UTF-8 at all
               {nullptr, "A", "k", "\xF0\x9F\x98\x80"}};
  for (const auto& c : cases) {
    if (c.before) Put(c.before);
    else fs::remove(path_);
    try {
      Ini().WriteString(c.section, c.key, c.value);
      ADD_FAILURE() << "written: " << c.section << "/" << c.key << "=" << c.value;
    } catch (const EIniFileException& e) {
      EXPECT_EQ(std::string(e.what()).rfind(Utf8(path_) + " に書き込めません", 0), 0u) << e.what();
    }
    if (c.before) EXPECT_EQ(Get(), c.before);
    else EXPECT_FALSE(fs::exists(path_));
    EXPECT_LE(Entries().size(), 1u);
  }
}

// A batch is one write: every key of it lands in one replace of the file, each as a single
// write would put it, and a key that cannot be stored keeps the whole batch out.
TEST_F(IniFileTest, BatchWritesEveryKeyInOneReplaceOrNone) {
  const std::string before = "; mine\n[b]\nK=old\nother=kept\n\n[Gone]\nx=1\n";
  Put(before);
  Ini().WriteEntries({{"B", "k", "new"}, {"A", "n", "1"}, {"b", "added", "2"}, {"A", "m", "3"}});
  EXPECT_EQ(Get(), "; mine\n[b]\nK=new\nother=kept\nadded=2\n\n[Gone]\nx=1\n[A]\nn=1\nm=3\n");
  EXPECT_EQ(Entries(), std::set<std::string>{"Velmora.ini"});

  const std::string stored = Get();
  try {
    Ini().WriteEntries({{"b", "K", "newer"}, {"A", "n", "2"}, {"A", "m", "\xF0\x9F\x98\x80"}});
    ADD_FAILURE() << "an emoji was written in the ANSI code page";
  } catch (const EIniFileException& e) {
    EXPECT_NE(std::string(e.what()).find("A/m="), std::string::npos) << e.what();
  }
  EXPECT_EQ(Get(), stored);  // not one key of the batch
  EXPECT_EQ(Entries(), std::set<std::string>{"Velmora.ini"});
}

TEST_F(IniFileTest, FirstWriteCreatesTheFileWithOneKey) {
  TIniFile ini = Ini();
  ini.WriteInteger("TrayIcon", "TrayInfo", 5);
  EXPECT_EQ(Get(), "[TrayIcon]\r\nTrayInfo=5\r\n");
  EXPECT_EQ(Entries(), std::set<std::string>{"Velmora.ini"});
}

TEST_F(IniFileTest, WrittenValuesReadBack) {
  TIniFile ini = Ini();
  ini.WriteInteger("Defrag", "AutoMemory", -16);
  ini.WriteInteger("Defrag", "Value", -2147483647 - 1);
  ini.WriteBool("Window", "Transparent", true);
  ini.WriteBool("TrayIcon", "ResultFlag", false);
  ini.WriteString("TrayIcon", "FontColor", "clRed");
  ini.WriteInteger("Defrag", "AutoMemory", 20);
  EXPECT_EQ(Get(),
            "[Defrag]\r\nAutoMemory=20\r\nValue=-2147483648\r\n"
            "[Window]\r\nTransparent=1\r\n"
            "[TrayIcon]\r\nResultFlag=0\r\nFontColor=clRed\r\n");
  EXPECT_EQ(ini.ReadInteger("Defrag", "AutoMemory", 0), 20);
  EXPECT_EQ(ini.ReadInteger("Defrag", "Value", 0), -2147483647 - 1);
  EXPECT_TRUE(ini.ReadBool("Window", "Transparent", false));
  EXPECT_FALSE(ini.ReadBool("TrayIcon", "ResultFlag", true));
  EXPECT_EQ(ini.ReadString("TrayIcon", "FontColor", ""), "clRed");
}

TEST_F(IniFileTest, NonAsciiPath) {
  fs::path folder = dir_ / FromUtf8("設定");
  fs::create_directory(folder);
  TIniFile ini(Utf8(folder / FromUtf8("ヴェルモラ.ini")));
  ini.WriteInteger("Defrag", "Value", 64);
  EXPECT_EQ(ini.ReadInteger("Defrag", "Value", 0), 64);
  EXPECT_TRUE(fs::exists(folder / FromUtf8("ヴェルモラ.ini")));
}

TEST_F(IniFileTest, WriteIntoMissingFolderFails) {
  std::string path = Utf8(dir_ / "absent" / "Velmora.ini");
  TIniFile ini(path);
  try {
    ini.WriteInteger("TrayIcon", "TrayInfo", 5);
    FAIL() << "no error";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(std::string(e.what()), path + " に書き込めません");
  }
  EXPECT_FALSE(fs::exists(dir_ / "absent"));
  EXPECT_TRUE(Entries().empty());
}

TEST_F(IniFileTest, WriteOverAFolderFailsAndLeavesItAlone) {
  fs::create_directory(path_);
  std::ofstream(path_ / "inside.txt") << "kept";
  try {
    Ini().WriteInteger("TrayIcon", "TrayInfo", 5);
    FAIL() << "no error";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(std::string(e.what()), Utf8(path_) + " に書き込めません");
  }
  EXPECT_TRUE(fs::is_directory(path_));
  EXPECT_TRUE(fs::exists(path_ / "inside.txt"));
  EXPECT_EQ(Entries(), std::set<std::string>{"Velmora.ini"});
}

TEST_F(IniFileTest, WriteToReadOnlyFileFailsAndLeavesItAlone) {
  const std::string before = "[TrayIcon]\r\nTrayInfo=3\r\n";
  Put(before);
  fs::permissions(path_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  if (std::ofstream(path_, std::ios::app).is_open())
    GTEST_SKIP() << "this user may write to read-only files";
  EXPECT_THROW(Ini().WriteInteger("TrayIcon", "TrayInfo", 5), EIniFileException);
  EXPECT_EQ(Get(), before);
  EXPECT_EQ(Entries(), std::set<std::string>{"Velmora.ini"});
}

// ---- the settings file's path ----

struct PathCase {
  const char* exe;
  const char* ini;
};

class IniSettingsPath : public testing::TestWithParam<PathCase> {};

TEST_P(IniSettingsPath, ReplacesTheExtension) {
  EXPECT_EQ(SettingsPathFor(GetParam().exe), GetParam().ini);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, IniSettingsPath,
    testing::Values(PathCase{"C:\\Tools\\Velmora.exe", "C:\\Tools\\Velmora.ini"},
                    PathCase{"C:\\Tools\\Velmora.EXE", "C:\\Tools\\Velmora.ini"},
                    PathCase{"C:\\Tools\\Copy of Velmora.exe", "C:\\Tools\\Copy of Velmora.ini"},
                    PathCase{"C:\\Tools\\Velmora.tar.exe", "C:\\Tools\\Velmora.tar.ini"},
                    PathCase{"C:\\Tools\\Velmora", "C:\\Tools\\Velmora.ini"},
                    PathCase{"C:\\v1.05\\Velmora", "C:\\v1.05\\Velmora.ini"},
                    PathCase{"C:Velmora.exe", "C:Velmora.ini"},
                    PathCase{"C:\\Tools\\Velmora.", "C:\\Tools\\Velmora.ini"},
                    PathCase{"Velmora", "Velmora.ini"},
                    PathCase{"/opt/v1.05/velmora", "/opt/v1.05/velmora.ini"},
                    PathCase{"/opt/velmora/Velmora.exe", "/opt/velmora/Velmora.ini"}));

// ---- a file with more than one name ----

// A package manager keeps the settings over updates as a second name (hard link) of the file
// beside the exe: a write must reach the file behind both names, not a new file under one. The
// names are counted by the system (the C library's stat counts one on Windows).
TEST_F(IniFileTest, FileWithTwoNamesIsWrittenInPlaceAndBothNamesShowIt) {
  Put("; kept\r\n[S]\r\nK=old\r\n");
  const fs::path other = dir_ / "persisted.ini";
  fs::create_hard_link(path_, other);
  Ini().WriteString("S", "K", "new");
  Ini().WriteEntries({{"S", "A", "1"}, {"T", "B", "2"}});
  EXPECT_EQ(LinkCountUtf8(Utf8(path_)), 2u);
  EXPECT_EQ(Get(), "; kept\r\n[S]\r\nK=new\r\nA=1\r\n[T]\r\nB=2\r\n");
  EXPECT_EQ(TIniFile(Utf8(other)).ReadString("S", "K", ""), "new");
  EXPECT_EQ(Entries(), (std::set<std::string>{"Velmora.ini", "persisted.ini"}));
  // A file of one name is still replaced whole, as before.
  fs::remove(other);
  Ini().WriteString("S", "K", "single");
  EXPECT_EQ(Ini().ReadString("S", "K", ""), "single");
  EXPECT_EQ(Entries(), (std::set<std::string>{"Velmora.ini"}));
}

// What a write in place left beside the file is settled by what the file holds: the next
// start keeps a finished write (also when its kept copy could not be removed), undoes one cut
// short, and keeps a file changed since; a copy it cannot tell by stops the next write.
struct PutBackCase {
  const char* name;
  std::optional<std::string> file;  // nothing: no file
  std::string kept;
  std::optional<std::string> settled;  // the file afterwards
  bool keptRemains;
};

const std::string kPutBackBefore = "[S]\r\nK=old\r\nL=whole\r\n";
const std::string kPutBackAfter = "[S]\r\nK=new\r\nL=whole\r\nM=added\r\n";
const std::string kPutBackShorter = "[S]\r\nK=n\r\n";

std::vector<PutBackCase> PutBackCases() {
  const std::string record = KeptCopyContent(kPutBackBefore, kPutBackAfter);
  const std::string shorter = KeptCopyContent(kPutBackBefore, kPutBackShorter);
  std::string damaged = record;
  damaged[3] = 'X';
  const std::string edited = "[S]\r\nK=mine\r\nL=whole\r\nM=added\r\n";
  return {
      {"FinishedWrite", kPutBackAfter, record, kPutBackAfter, false},
      {"NeverBegun", kPutBackBefore, record, kPutBackBefore, false},
      {"CutShortLonger", kPutBackAfter.substr(0, 9) + kPutBackBefore.substr(9), record, kPutBackBefore, false},
      {"CutShortPastTheOldEnd", kPutBackAfter.substr(0, 25), record, kPutBackBefore, false},
      {"CutShortEndNotSet", kPutBackShorter + kPutBackBefore.substr(kPutBackShorter.size()), shorter, kPutBackBefore,
       false},
      {"CutShortBlockNotOnDisk", kPutBackAfter.substr(0, 5) + std::string(4, '\0') + kPutBackAfter.substr(9), record,
       kPutBackBefore, false},
      {"EditedByHandSince", edited, record, edited, false},
      {"FileRemovedSince", std::nullopt, record, std::nullopt, false},
      {"EmptyKeptCopy", kPutBackAfter, "", kPutBackAfter, false},
      {"NoRecordSameAsTheFile", kPutBackBefore, kPutBackBefore, kPutBackBefore, false},
      {"NoRecord", kPutBackAfter, kPutBackBefore, kPutBackAfter, true},
      {"DamagedRecord", kPutBackAfter.substr(0, 9) + kPutBackBefore.substr(9), damaged,
       kPutBackAfter.substr(0, 9) + kPutBackBefore.substr(9), true},
  };
}

void PrintTo(const PutBackCase& c, std::ostream* out) { *out << c.name; }

class IniFilePutBack : public IniFileTest, public testing::WithParamInterface<PutBackCase> {};

TEST_P(IniFilePutBack, SettlesByWhatTheFileHolds) {
  const PutBackCase& c = GetParam();
  const fs::path other = dir_ / "persisted.ini";
  if (c.file) {
    Put(*c.file);
    fs::create_hard_link(path_, other);
  }
  const fs::path kept = dir_ / "Velmora.ini.~kept";
  std::ofstream(kept, std::ios::binary) << c.kept;
  // Readers see the settled content before anything is written back.
  const std::string settledK =
      c.settled ? IniDocument(*c.settled).Find("S", "K").value : std::string("(none)");
  EXPECT_EQ(Ini().ReadString("S", "K", "(none)"), settledK);

  EXPECT_EQ(RestoreCutShortWrite(Utf8(path_)), !c.keptRemains);
  if (c.settled) {
    EXPECT_EQ(Get(), *c.settled);
    EXPECT_EQ(TIniFile(Utf8(other)).ReadString("S", "K", ""), settledK);  // written in place
  } else {
    EXPECT_FALSE(fs::exists(path_));
  }
  EXPECT_EQ(fs::exists(kept), c.keptRemains);

  if (c.keptRemains) {
    // Neither the file nor the copy is overwritten while the copy stands.
    try {
      Ini().WriteString("S", "Next", "1");
      ADD_FAILURE() << "written beside a copy that cannot be settled";
    } catch (const EIniFileException& e) {
      EXPECT_EQ(std::string(e.what()), Utf8(path_) + " に書き込めません: 前回の書き込みが残した " + Utf8(kept) +
                                           " を戻すことも消すこともできません");
    }
    EXPECT_EQ(Get(), *c.settled);
    std::ifstream in(kept, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), c.kept);
  } else {
    Ini().WriteString("S", "Next", "1");
    EXPECT_EQ(Ini().ReadString("S", "Next", ""), "1");
    EXPECT_EQ(Ini().ReadString("S", "K", "(none)"), settledK);
    EXPECT_FALSE(fs::exists(kept));
  }
}

INSTANTIATE_TEST_SUITE_P(KeptCopies, IniFilePutBack, testing::ValuesIn(PutBackCases()), ini_cases::CaseName());

// A settings file that is a symbolic link (to a folder a package manager keeps) stays a link:
// the file it names takes the write.
TEST_F(IniFileTest, SymbolicLinkStaysALinkAndItsFileIsWritten) {
  const fs::path target = dir_ / "persist" / "Velmora.ini";
  fs::create_directory(dir_ / "persist");
  std::ofstream(target, std::ios::binary) << "[S]\r\nK=old\r\n";
  std::error_code error;
  fs::create_symlink(target, path_, error);
  if (error) GTEST_SKIP() << "no symbolic links here: " << error.message();
  Ini().WriteString("S", "K", "new");
  Ini().WriteEntries({{"S", "A", "1"}});
  EXPECT_TRUE(fs::is_symlink(path_));
  std::ifstream in(target, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
            "[S]\r\nK=new\r\nA=1\r\n");
  EXPECT_EQ(Entries(), (std::set<std::string>{"Velmora.ini", "persist"}));
}

#ifndef _WIN32
// A child process writes the settings file in a loop (write(ini, i) for i = 0, 1, …) and is
// killed with SIGKILL after a time that grows with the round, to land inside a write somewhere.
void KillWriterInRound(int round, const std::function<void(TIniFile&, int)>& write, const std::string& path) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TIniFile ini(path);
    for (int i = 0;; ++i) {
      try {
        write(ini, i);
      } catch (...) {
      }
    }
  }
  std::this_thread::sleep_for(std::chrono::microseconds(200 + 700 * round));
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

// A write in place killed at any moment: after the next start's restore the file, under both
// names, is the old or the new one, never a part.
TEST_F(IniFileTest, WriteInPlaceKilledHalfWayIsWholeUnderBothNamesAfterTheRestore) {
  const std::string longValue(4000, 'v');
  Ini().WriteString("S", "K", "old");
  const fs::path other = dir_ / "persisted.ini";
  fs::create_hard_link(path_, other);
  for (int round = 0; round < 20; ++round) {
    KillWriterInRound(round, [&](TIniFile& ini, int i) {
      ini.WriteEntries({{"S", "K", i % 2 ? "old" : "new"}, {"S", "Long", i % 2 ? "" : longValue}});
    }, Utf8(path_));
    RestoreCutShortWrite(Utf8(path_));
    const TIniFile linked(Utf8(other));
    const std::string value = linked.ReadString("S", "K", "missing");
    const std::string longRead = linked.ReadString("S", "Long", "missing");
    EXPECT_TRUE((value == "old" && (longRead.empty() || longRead == "missing")) || (value == "new" && longRead == longValue.substr(0, 2047)))
        << "round " << round << ": " << value;
    EXPECT_EQ(LinkCountUtf8(Utf8(path_)), 2u) << "round " << round;
  }
}

// A second copy of the program (one started with an amount) starts while the first writes the
// file with two names in place: its start-up settles no kept copy of a write in progress, and
// every read of ours sees one whole version.
TEST_F(IniFileTest, ASecondProcessNeverMeetsAWriteInProgress) {
  const std::string path = Utf8(path_);
  Ini().WriteEntries(ini_cases::TurnEntries(1));
  Ini().WriteEntries(ini_cases::TurnEntries(0));
  const std::string first = Get();
  Ini().WriteEntries(ini_cases::TurnEntries(1));
  const std::string second = Get();
  fs::create_hard_link(path_, dir_ / "persisted.ini");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TIniFile ini(path);
    for (int i = 0; i < 300; ++i) {
      try {
        ini.WriteEntries(ini_cases::TurnEntries(i % 2));
      } catch (...) {
        _exit(1);
      }
    }
    _exit(0);
  }
  ini_cases::WatchedReads files(path);
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    EXPECT_TRUE(RestoreCutShortWrite(path, &files));
    TIniFile(path, &files).ReadString("S", "K", "");
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write of the other process was refused";
  ASSERT_FALSE(files.seen.empty());
  for (const std::string& seen : files.seen) EXPECT_TRUE(seen == first || seen == second) << seen;
  EXPECT_EQ(Get(), second);
  EXPECT_EQ(Entries(), (std::set<std::string>{"Velmora.ini", "persisted.ini"}));
}

// A write killed at any moment (here: a child process writing in a loop, stopped with SIGKILL)
// leaves the old or the new file, never a part of one; the temporary file it may leave goes
// with the next write.
TEST_F(IniFileTest, WriteStoppedHalfWayLeavesAWholeFileAndItsLeftoverGoesNextTime) {
  const std::string longValue(4000, 'v');  // long enough for the kill to land inside a write
  Ini().WriteString("S", "K", "old");
  for (int round = 0; round < 20; ++round) {
    KillWriterInRound(round, [&](TIniFile& ini, int i) {
      ini.WriteString("S", "K", i % 2 ? "old" : "new");
      ini.WriteString("S", "Long", longValue);
    }, Utf8(path_));
    const std::string value = Ini().ReadString("S", "K", "missing");
    EXPECT_TRUE(value == "old" || value == "new") << "round " << round << ": " << value;
    const std::string longRead = Ini().ReadString("S", "Long", "");
    EXPECT_TRUE(longRead.empty() || longRead == longValue.substr(0, 2047)) << "round " << round;
  }
  // A leftover as a crash between the temporary file and the rename leaves it.
  {
    std::ofstream out(dir_ / "Velmora.ini.~0123abcd.tmp", std::ios::binary);
    out << "[S]\r\nK=half";
  }
  Ini().WriteString("S", "K", "after");
  EXPECT_EQ(Entries(), (std::set<std::string>{"Velmora.ini"}));
  EXPECT_EQ(Ini().ReadString("S", "K", ""), "after");
}
#endif

}  // namespace
