// The settings file's write, step by step, on files in memory: the process killed during and
// after every step, each step refused, and files that must be written in place.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/exceptions.h"
#include "framework/ini_file.h"
#include "system/fake_files.h"
#include "tests/unit/ini_file_cases.h"

namespace {
const std::string kSettings = "/exe/Velmora.ini";
const std::string kKeptCopyPath = "/exe/Velmora.ini.~kept";
const std::string kOldSettings = "[S]\r\nK=old\r\nL=" + std::string(40, 'o') + "\r\n";

enum class SettingsKind { kPlain, kTwoNames, kSymbolicLink, kHidden, kHeldOpen };

struct KillCase {
  const char* name;
  SettingsKind kind;
  bool grows;  // the new content longer than the old
};

void PrintTo(const KillCase& c, std::ostream* out) { *out << c.name; }

// The settings file as the case has it, holding kOldSettings.
void MakeSettings(FakeFiles& files, SettingsKind kind) {
  switch (kind) {
    case SettingsKind::kPlain:
      files.Put(kSettings, kOldSettings);
      break;
    case SettingsKind::kTwoNames:
      files.Put(kSettings, kOldSettings);
      files.HardLink("/persist/Velmora.ini", kSettings);
      break;
    case SettingsKind::kSymbolicLink:
      files.Put("/persist/Velmora.ini", kOldSettings);
      files.SymbolicLink(kSettings, "/persist/Velmora.ini");
      break;
    case SettingsKind::kHidden:
      files.Put(kSettings, kOldSettings).hidden = true;
      break;
    case SettingsKind::kHeldOpen:
      files.Put(kSettings, kOldSettings).heldWithoutDeleteSharing = true;
      break;
  }
}

std::vector<TIniFile::Entry> NewEntries(bool grows) {
  return {{"S", "K", "new"}, {"S", "L", std::string(grows ? 90 : 3, 'n')}};
}

// The file after a write of the entries over content, as a write that is not cut short leaves it.
std::string Written(const std::string& content, const std::vector<TIniFile::Entry>& entries) {
  FakeFiles files;
  files.Put(kSettings, content);
  TIniFile(kSettings, &files).WriteEntries(entries);
  return *files.Get(kSettings);
}

class IniFileKilledWrite : public testing::TestWithParam<KillCase> {};

// A write killed during or after each of its steps; then the next start, or the next write.
// The file is whole, old or new, for every reader at every moment, and a write that had left
// the new file is never undone.
TEST_P(IniFileKilledWrite, LeavesTheOldOrTheNewFileNeverAPart) {
  const KillCase& c = GetParam();
  const std::vector<TIniFile::Entry> entries = NewEntries(c.grows);
  const std::string newSettings = Written(kOldSettings, entries);
  const std::vector<TIniFile::Entry> next = {{"S", "Next", "1"}};
  const std::string afterOld = Written(kOldSettings, next), afterNew = Written(newSettings, next);

  FakeFiles whole;
  MakeSettings(whole, c.kind);
  const std::set<std::string> names = whole.Names();
  TIniFile(kSettings, &whole).WriteEntries(entries);
  ASSERT_EQ(*whole.Get(kSettings), newSettings);
  const int steps = whole.steps;
  ASSERT_GE(steps, 2);

  for (int step = 1; step <= steps; ++step) {
    for (const FakeFiles::Moment moment : {FakeFiles::Moment::kDuring, FakeFiles::Moment::kAfter}) {
      for (const bool nextIsAWrite : {false, true}) {
        SCOPED_TRACE(testing::Message() << "killed " << (moment == FakeFiles::Moment::kDuring ? "during" : "after")
                                        << " step " << step << " of " << steps << ", then the next "
                                        << (nextIsAWrite ? "write" : "start"));
        FakeFiles files;
        MakeSettings(files, c.kind);
        files.crashAt = step;
        files.crashMoment = moment;
        EXPECT_THROW(TIniFile(kSettings, &files).WriteEntries(entries), FakeCrash);
        files.crashAt = 0;
        const bool heldTheNewFile = files.Get(kSettings) == newSettings;

        const TIniFile ini(kSettings, &files);
        const std::string k = ini.ReadString("S", "K", "");
        EXPECT_EQ(ini.ReadString("S", "L", ""), k == "new" ? entries[1].value : std::string(40, 'o'));
        if (heldTheNewFile) {
          EXPECT_EQ(k, "new");
        }

        if (nextIsAWrite) {
          TIniFile(kSettings, &files).WriteEntries(next);
          const std::string now = files.Get(kSettings).value_or("(none)");
          EXPECT_TRUE(now == afterOld || now == afterNew) << now;
          if (heldTheNewFile) {
            EXPECT_EQ(now, afterNew);
          }
          EXPECT_EQ(files.Names(), names);  // no kept copy, no temporary file left
        } else {
          EXPECT_TRUE(RestoreCutShortWrite(kSettings, &files));
          const std::string now = files.Get(kSettings).value_or("(none)");
          EXPECT_TRUE(now == kOldSettings || now == newSettings) << now;
          if (heldTheNewFile) {
            EXPECT_EQ(now, newSettings);
          }
          EXPECT_EQ(files.Get(kKeptCopyPath), std::nullopt);
        }
        EXPECT_EQ(files.IsSymbolicLink(kSettings), c.kind == SettingsKind::kSymbolicLink);
        if (c.kind == SettingsKind::kTwoNames) {
          EXPECT_EQ(files.Get("/persist/Velmora.ini"), files.Get(kSettings));
        }
        if (c.kind == SettingsKind::kHidden) {
          EXPECT_TRUE(files.FileAt(kSettings)->hidden);
        }
        EXPECT_EQ(files.stepsOutsideTheLock, 0);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, IniFileKilledWrite,
    testing::Values(KillCase{"Plain", SettingsKind::kPlain, true}, KillCase{"TwoNamesGrows", SettingsKind::kTwoNames, true},
                    KillCase{"TwoNamesShrinks", SettingsKind::kTwoNames, false},
                    KillCase{"SymbolicLinkGrows", SettingsKind::kSymbolicLink, true},
                    KillCase{"SymbolicLinkShrinks", SettingsKind::kSymbolicLink, false},
                    KillCase{"HiddenShrinks", SettingsKind::kHidden, false},
                    KillCase{"HeldOpenWithoutDeleteSharingGrows", SettingsKind::kHeldOpen, true}),
    ini_cases::CaseName());

// Files that must stay what they are take the write in place, each with its names, link and
// attributes, and leave nothing beside them.
TEST(IniFileInPlace, EveryFileThatMustStayWhatItIsKeepsItsShape) {
  for (const SettingsKind kind : {SettingsKind::kTwoNames, SettingsKind::kSymbolicLink, SettingsKind::kHidden, SettingsKind::kHeldOpen}) {
    SCOPED_TRACE(static_cast<int>(kind));
    FakeFiles files;
    MakeSettings(files, kind);
    const std::set<std::string> names = files.Names();
    const FakeFiles::File* file = files.FileAt(kSettings);
    TIniFile(kSettings, &files).WriteString("S", "K", "new");
    EXPECT_EQ(files.FileAt(kSettings), file);  // the same file, not a new one under the name
    EXPECT_EQ(TIniFile(kSettings, &files).ReadString("S", "K", ""), "new");
    EXPECT_EQ(files.Names(), names);
  }
}

// A write that finished but whose kept copy could not be removed (a scanner holds it): the
// copy records the finished write, so no start puts the old file back; the next write waits
// until the copy is gone and says why.
TEST(IniFileInPlace, AKeptCopyThatCannotBeRemovedNeverUndoesTheFinishedWrite) {
  FakeFiles files;
  MakeSettings(files, SettingsKind::kTwoNames);
  files.refuse = [](const std::string& operation, const std::string& name) {
    return operation == "Remove" && name == kKeptCopyPath;
  };
  TIniFile(kSettings, &files).WriteString("S", "K", "new");
  const std::string written = *files.Get(kSettings);
  ASSERT_TRUE(files.Get(kKeptCopyPath).has_value());

  EXPECT_FALSE(RestoreCutShortWrite(kSettings, &files));
  EXPECT_EQ(files.Get(kSettings), written);
  try {
    TIniFile(kSettings, &files).WriteString("S", "K", "newer");
    ADD_FAILURE() << "written while the kept copy stands";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(std::string(e.what()),
              kSettings + " に書き込めません: 前回の書き込みが残した " + kKeptCopyPath + " を戻すことも消すこともできません");
  }
  EXPECT_EQ(files.Get(kSettings), written);
  EXPECT_EQ(TIniFile(kSettings, &files).ReadString("S", "K", ""), "new");

  files.refuse = nullptr;
  EXPECT_TRUE(RestoreCutShortWrite(kSettings, &files));
  EXPECT_EQ(files.Get(kSettings), written);
  EXPECT_EQ(files.Get(kKeptCopyPath), std::nullopt);
}

// A write cut short whose put-back fails (the file cannot be written now): the next write is
// refused and overwrites neither the file nor the only whole copy; readers see the old file;
// once the file can be written, the old file comes back and the write goes on from it.
TEST(IniFileInPlace, AFailedPutBackStopsTheNextWriteAndKeepsTheCopy) {
  FakeFiles files;
  MakeSettings(files, SettingsKind::kTwoNames);
  files.crashAt = 3;  // the overwrite: after the kept copy's temporary file and its rename
  files.crashMoment = FakeFiles::Moment::kDuring;
  EXPECT_THROW(TIniFile(kSettings, &files).WriteEntries(NewEntries(true)), FakeCrash);
  files.crashAt = 0;
  const std::optional<std::string> cutShort = files.Get(kSettings), kept = files.Get(kKeptCopyPath);
  ASSERT_NE(cutShort, kOldSettings);
  ASSERT_TRUE(kept.has_value());

  files.refuse = [](const std::string& operation, const std::string& name) {
    return operation == "Overwrite" && name == kSettings;
  };
  EXPECT_FALSE(RestoreCutShortWrite(kSettings, &files));
  EXPECT_EQ(TIniFile(kSettings, &files).ReadString("S", "K", ""), "old");
  EXPECT_THROW(TIniFile(kSettings, &files).WriteString("S", "K", "newer"), EIniFileException);
  EXPECT_EQ(files.Get(kSettings), cutShort);
  EXPECT_EQ(files.Get(kKeptCopyPath), kept);

  files.refuse = nullptr;
  TIniFile(kSettings, &files).WriteString("S", "M", "1");
  EXPECT_EQ(files.Get(kSettings), Written(kOldSettings, {{"S", "M", "1"}}));
  EXPECT_EQ(files.Get(kKeptCopyPath), std::nullopt);
}

// A write in place refused part-way (a full disk) puts the old content back at once.
TEST(IniFileInPlace, AnOverwriteRefusedPartWayIsUndoneAtOnce) {
  FakeFiles files;
  MakeSettings(files, SettingsKind::kTwoNames);
  int overwrites = 0;
  files.refusedOverwritesWriteHalf = true;
  files.refuse = [&](const std::string& operation, const std::string& name) {
    return operation == "Overwrite" && name == kSettings && ++overwrites == 1;
  };
  EXPECT_THROW(TIniFile(kSettings, &files).WriteString("S", "K", "new"), EIniFileException);
  EXPECT_EQ(overwrites, 2);
  EXPECT_EQ(files.Get(kSettings), kOldSettings);
  EXPECT_EQ(files.Get(kKeptCopyPath), std::nullopt);
}
}  // namespace
