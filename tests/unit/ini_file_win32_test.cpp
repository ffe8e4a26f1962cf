// Our settings-file reader and writer held against the system's own profile functions over the
// table of files users produce: both must read every file alike, and each must read what the
// other wrote. Formatting is allowed to differ on write (we keep blank lines, comments and the
// spacing of untouched lines; the system may rewrite them), so writes are compared by what
// both read back, not byte for byte.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "framework/exceptions.h"
#include "framework/ini_file.h"
#include "framework/utf16_text.h"
#include "tests/unit/ini_file_cases.h"

namespace {
namespace fs = std::filesystem;
using ini_cases::kMissing;
using ini_cases::Lookup;

std::wstring Wide(const std::string& utf8) {
  std::u16string units = Utf8ToUtf16(utf8);
  return std::wstring(units.begin(), units.end());
}

std::string Utf8(const std::wstring& wide) {
  return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}

// Where Wine's profile functions read differently from Windows; held only under Wine, so that
// on Windows the table must match the system everywhere.
struct WineDifference {
  const char* caseName;
  const char* section;
  const char* key;
  const char* wineValue;
};
const std::vector<WineDifference> kWineDifferences = {
    // A line without "=" is no key for either. Windows then reads the next line that has one;
    // Wine stops at the bare line and reads the key as missing.
    {"BareKeyThenKey", "A", "bare", kMissing},
    {"BareKeyLineKept", "A", "k", kMissing},
    {"ReplaceKeyAfterBareTwin", "A", "k", kMissing},
};

bool RunningUnderWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// The value the system gives for a lookup of the table: the table's, or Wine's own.
std::string SystemValue(const char* caseName, const Lookup& lookup) {
  if (RunningUnderWine()) {
    for (const WineDifference& d : kWineDifferences)
      if (std::string(d.caseName) == caseName && std::string(d.section) == lookup.section &&
          std::string(d.key) == lookup.key)
        return d.wineValue;
  }
  return lookup.value;
}

class IniFileAgainstSystem : public testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    dir_ = fs::temp_directory_path() / ("velmora-ini-sys-" + std::to_string(random()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code error;
    fs::remove_all(dir_, error);
  }

  fs::path PathOf(const char* name) const { return dir_ / name; }
  static void Put(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  static std::string Get(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  static std::string OursRead(const fs::path& path, const Lookup& lookup) {
    return TIniFile(Utf8(path.wstring())).ReadString(lookup.section, lookup.key, kMissing);
  }
  static std::string SystemRead(const fs::path& path, const Lookup& lookup) {
    // The system caches profile files; our own writes must be seen.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, path.c_str());
    wchar_t buffer[2048] = {};
    GetPrivateProfileStringW(Wide(lookup.section).c_str(), Wide(lookup.key).c_str(),
                             Wide(kMissing).c_str(), buffer, 2048, path.c_str());
    return Utf8(buffer);
  }

  fs::path dir_;
};

class IniFileReadAgainstSystem : public IniFileAgainstSystem,
                                 public testing::WithParamInterface<ini_cases::ReadCase> {};

TEST_P(IniFileReadAgainstSystem, BothReadTheSame) {
  const ini_cases::ReadCase& c = GetParam();
  const fs::path path = PathOf("Velmora.ini");
  Put(path, c.file);
  for (const Lookup& lookup : c.lookups) {
    const std::string where = std::string(lookup.section) + "/" + lookup.key;
    EXPECT_EQ(OursRead(path, lookup), lookup.value) << where;
    EXPECT_EQ(SystemRead(path, lookup), SystemValue(c.name, lookup)) << "system: " << where;
  }
  EXPECT_EQ(Get(path), c.file);
}

INSTANTIATE_TEST_SUITE_P(Files, IniFileReadAgainstSystem,
                         testing::ValuesIn(ini_cases::ReadCases()),
                         ini_cases::CaseName());

class IniFileWriteAgainstSystem : public IniFileAgainstSystem,
                                  public testing::WithParamInterface<ini_cases::WriteCase> {};

TEST_P(IniFileWriteAgainstSystem, EachReadsWhatTheOtherWrote) {
  const ini_cases::WriteCase& c = GetParam();
  const fs::path ours = PathOf("ours.ini"), system = PathOf("system.ini");
  if (!c.before.empty()) {
    Put(ours, c.before);
    Put(system, c.before);
  }
  TIniFile(Utf8(ours.wstring())).WriteString(c.section, c.key, c.value);
  ASSERT_TRUE(WritePrivateProfileStringW(Wide(c.section).c_str(), Wide(c.key).c_str(),
                                         Wide(c.value).c_str(), system.c_str()));
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, system.c_str());

  std::vector<Lookup> lookups = c.lookups;
  lookups.push_back({c.section, c.key, c.value});
  for (const Lookup& lookup : lookups) {
    const std::string where = std::string(lookup.section) + "/" + lookup.key;
    EXPECT_EQ(SystemRead(system, lookup), lookup.value) << "system file, system reader: " << where;
    EXPECT_EQ(SystemRead(ours, lookup), SystemValue(c.name, lookup))
        << "our file, system reader: " << where;
    EXPECT_EQ(OursRead(system, lookup), lookup.value) << "system file, our reader: " << where;
    EXPECT_EQ(OursRead(ours, lookup), lookup.value) << "our file, our reader: " << where;
  }
  // Both keep the file's encoding.
  EXPECT_EQ(DetectIniEncoding(Get(system)), DetectIniEncoding(c.before));
  EXPECT_EQ(DetectIniEncoding(Get(ours)), DetectIniEncoding(c.before));
}

INSTANTIATE_TEST_SUITE_P(Files, IniFileWriteAgainstSystem,
                         testing::ValuesIn(ini_cases::WriteCases()),
                         ini_cases::CaseName());

// A deliberate difference: where the file's code page cannot hold a character, the system
// writes a stand-in and the value is lost; we refuse the write and keep the file.
TEST_F(IniFileAgainstSystem, TextTheAnsiCodePageCannotHoldIsLostBySystemAndRefusedByUs) {
  const std::string before = "[Text]\r\nName=x\r\n";
  const char* emoji = "\xF0\x9F\x98\x80";
  const fs::path ours = PathOf("ours.ini"), system = PathOf("system.ini");
  Put(ours, before);
  Put(system, before);
  WritePrivateProfileStringW(L"Text", L"Name", Wide(emoji).c_str(), system.c_str());
  EXPECT_NE(SystemRead(system, {"Text", "Name", ""}), emoji);
  EXPECT_THROW(TIniFile(Utf8(ours.wstring())).WriteString("Text", "Name", emoji),
               EIniFileException);
  EXPECT_EQ(Get(ours), before);
}

// Files Windows refuses to replace or to create anew over: a hidden or system file (refused
// by CREATE_ALWAYS, and a rename over it would drop its attributes) and a file another program
// holds open without delete sharing (no rename over it). Each is written in place and keeps
// every name and attribute it had.
struct WindowsFileCase {
  const char* name;
  DWORD attributes;  // hidden or system, or 0
  bool twoNames;
  bool heldOpen;
};

void PrintTo(const WindowsFileCase& c, std::ostream* out) { *out << c.name; }

class IniFileWindowsFile : public IniFileAgainstSystem, public testing::WithParamInterface<WindowsFileCase> {
 protected:
  void TearDown() override {
    for (const auto& entry : fs::directory_iterator(dir_))
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    IniFileAgainstSystem::TearDown();
  }
};

TEST_P(IniFileWindowsFile, IsWrittenInPlaceAndKeepsWhatItIs) {
  const WindowsFileCase& c = GetParam();
  const fs::path path = PathOf("Velmora.ini"), other = PathOf("persisted.ini");
  Put(path, "[S]\r\nK=old\r\n");
  if (c.twoNames) fs::create_hard_link(path, other);
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), c.attributes ? c.attributes : FILE_ATTRIBUTE_NORMAL));
  HANDLE held = INVALID_HANDLE_VALUE;
  if (c.heldOpen) {
    held = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
  }
  const TIniFile ini(Utf8(path.wstring()));
  TIniFile(Utf8(path.wstring())).WriteString("S", "K", "new");
  TIniFile(Utf8(path.wstring())).WriteEntries({{"S", "A", "1"}});
  if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
  EXPECT_EQ(Get(path), "[S]\r\nK=new\r\nA=1\r\n");
  EXPECT_EQ(ini.ReadString("S", "K", ""), "new");
  EXPECT_EQ(GetFileAttributesW(path.c_str()) & c.attributes, c.attributes);
  if (c.twoNames) EXPECT_EQ(Get(other), Get(path));
  size_t names = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++names;
  EXPECT_EQ(names, c.twoNames ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, IniFileWindowsFile,
    testing::Values(WindowsFileCase{"Hidden", FILE_ATTRIBUTE_HIDDEN, false, false},
                    WindowsFileCase{"HiddenWithTwoNames", FILE_ATTRIBUTE_HIDDEN, true, false},
                    WindowsFileCase{"System", FILE_ATTRIBUTE_SYSTEM, false, false},
                    WindowsFileCase{"HeldOpenWithoutDeleteSharing", 0, false, true},
                    WindowsFileCase{"HiddenAndHeldOpenWithTwoNames", FILE_ATTRIBUTE_HIDDEN, true, true}),
    ini_cases::CaseName());

// A settings file that is a symbolic link (to a folder a package manager keeps) stays a link:
// the file it names takes the write.
TEST_F(IniFileAgainstSystem, SymbolicLinkStaysALinkAndItsFileIsWritten) {
  const fs::path path = PathOf("Velmora.ini"), target = PathOf("persist") / "Velmora.ini";
  fs::create_directory(PathOf("persist"));
  Put(target, "[S]\r\nK=old\r\n");
  constexpr DWORD kUnprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE (developer mode)
  if (!CreateSymbolicLinkW(path.c_str(), target.c_str(), kUnprivileged) &&
      !CreateSymbolicLinkW(path.c_str(), target.c_str(), 0))
    GTEST_SKIP() << "this user may not make symbolic links: " << GetLastError();
  const DWORD made = GetFileAttributesW(path.c_str());
  if (made == INVALID_FILE_ATTRIBUTES || !(made & FILE_ATTRIBUTE_REPARSE_POINT))
    GTEST_SKIP() << "the link was reported made but is not there (Wine 8 makes none)";
  TIniFile(Utf8(path.wstring())).WriteString("S", "K", "new");
  TIniFile(Utf8(path.wstring())).WriteEntries({{"S", "A", "1"}});
  EXPECT_NE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
  EXPECT_EQ(Get(target), "[S]\r\nK=new\r\nA=1\r\n");
  EXPECT_FALSE(fs::exists(PathOf("Velmora.ini.~kept")));
}

constexpr const wchar_t* kTurnsFileVariable = L"VELMORA_INI_TURNS_FILE";

// A second copy of the program (one started with an amount) starts while the first writes the
// file with two names in place: here a second instance of this test program writes the file in
// turns while this one settles and reads it, as a start-up does. No kept copy of a write in
// progress is settled, and every read sees one whole version.
TEST_F(IniFileAgainstSystem, ASecondProcessNeverMeetsAWriteInProgress) {
  const fs::path path = PathOf("Velmora.ini");
  const std::string utf8 = Utf8(path.wstring());
  TIniFile(utf8).WriteEntries(ini_cases::TurnEntries(1));
  TIniFile(utf8).WriteEntries(ini_cases::TurnEntries(0));
  const std::string first = Get(path);
  TIniFile(utf8).WriteEntries(ini_cases::TurnEntries(1));
  const std::string second = Get(path);
  fs::create_hard_link(path, PathOf("persisted.ini"));

  wchar_t exe[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, exe, MAX_PATH), 0u);
  std::wstring command = L"\"" + std::wstring(exe) + L"\" --gtest_filter=IniFileSecondProcess.WritesTheFileInTurns";
  SetEnvironmentVariableW(kTurnsFileVariable, path.c_str());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                                      nullptr, &startup, &process) != 0;
  SetEnvironmentVariableW(kTurnsFileVariable, nullptr);
  ASSERT_TRUE(started);
  CloseHandle(process.hThread);

  ini_cases::WatchedReads files(utf8);
  while (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
    EXPECT_TRUE(RestoreCutShortWrite(utf8, &files));
    TIniFile(utf8, &files).ReadString("S", "K", "");
  }
  DWORD exitCode = 1;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hProcess);
  EXPECT_EQ(exitCode, 0u) << "the second process's writes were refused";
  ASSERT_FALSE(files.seen.empty());
  for (const std::string& seen : files.seen) EXPECT_TRUE(seen == first || seen == second) << seen;
  EXPECT_EQ(Get(path), second);
  EXPECT_FALSE(fs::exists(PathOf("Velmora.ini.~kept")));
}

// The second process of the test above; alone it has nothing to do.
TEST(IniFileSecondProcess, WritesTheFileInTurns) {
  wchar_t path[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(kTurnsFileVariable, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) GTEST_SKIP() << "started by IniFileAgainstSystem.ASecondProcessNeverMeetsAWriteInProgress";
  TIniFile ini(Utf8(path));
  for (int i = 0; i < 200; ++i) ini.WriteEntries(ini_cases::TurnEntries(i % 2));
}

}  // namespace
