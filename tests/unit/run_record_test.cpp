// Which programs gave up memory over a run, told from the process readings before and after
// it, and what they took back by the later reading; the last few runs kept, nothing more.
#include "probe/run_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "probe/sources/fake_process_memory.h"
#include "probe/sources/proc_parse.h"

namespace {

constexpr int64_t kMiB = 1048576;

ProcessTable Table(std::vector<ProcessMemory> processes, int unreadable = 0, int otherUsers = 0) {
  return ProcessTable{true, std::move(processes), unreadable, otherUsers};
}

// Keeps the order of the givers, so a comparison with the result also checks their sorting.
std::vector<std::string> Names(const std::vector<TGiver>& givers) {
  std::vector<std::string> names;
  for (const TGiver& g : givers) names.push_back(g.name);
  return names;
}

// What happens to a process between the two readings, and whether it then counts as a giver.
struct GiverCase {
  const char* what;
  // Id, start mark, name and working set. The first two together tell a process from a later one
  // that got its id.
  ProcessMemory before;
  std::optional<ProcessMemory> after;  // none: it ended
  bool gives;
  // What GiversOf must report through its last argument; a reused id counts here as well as a
  // plain end.
  int endedDuring;
};

class GiversOfProcess : public testing::TestWithParam<GiverCase> {};

TEST_P(GiversOfProcess, CountsOnlyTheSameProcessShrunkByAMegabyteOrMore) {
  const GiverCase& c = GetParam();
  // Starts at a value no case expects, so a GiversOf that left it untouched would fail the test.
  int ended = -1;
  std::vector<ProcessMemory> after;
  if (c.after) after.push_back(*c.after);
  const std::vector<TGiver> givers = GiversOf(Table({c.before}), Table(after), ended);
  EXPECT_EQ(givers.size(), c.gives ? 1u : 0u) << c.what;
  EXPECT_EQ(ended, c.endedDuring) << c.what;
  // EXPECT_EQ above does not stop the test, so an empty list must be kept from givers[0]. The
  // giving cases all have a later reading, which makes c.after usable here.
  if (c.gives && !givers.empty()) {
    EXPECT_EQ(givers[0].GivenBytes(), static_cast<int64_t>(c.before.workingSet - c.after->workingSet));
    EXPECT_EQ(givers[0].name, c.after->name);
  }
}

// The limit is tried from both sides: 3 MB down to 2 MB gives exactly 1 MB and counts, while 2 MB
// and one byte left is a byte short and does not. In the reused id case the id stays 10 but the
// start mark goes from 5 to 9, so the drop from 300 MB to 1 MB is not a gift.
INSTANTIATE_TEST_SUITE_P(
    Readings, GiversOfProcess,
    testing::Values(
        GiverCase{"shrank by 200 MB", {10, 5, "browser.exe", 300 * kMiB}, ProcessMemory{10, 5, "browser.exe", 100 * kMiB}, true, 0},
        GiverCase{"shrank by exactly 1 MB", {10, 5, "a.exe", 3 * kMiB}, ProcessMemory{10, 5, "a.exe", 2 * kMiB}, true, 0},
        GiverCase{"shrank by less than 1 MB: its pages come and go", {10, 5, "a.exe", 3 * kMiB}, ProcessMemory{10, 5, "a.exe", 2 * kMiB + 1}, false, 0},
        GiverCase{"grew", {10, 5, "a.exe", 3 * kMiB}, ProcessMemory{10, 5, "a.exe", 9 * kMiB}, false, 0},
        GiverCase{"ended during the run", {10, 5, "a.exe", 300 * kMiB}, std::nullopt, false, 1},
        GiverCase{"its id went to another program", {10, 5, "old.exe", 300 * kMiB}, ProcessMemory{10, 9, "new.exe", 1 * kMiB}, false, 1},
        GiverCase{"a Japanese name", {10, 5, "メモ帳.exe", 50 * kMiB}, ProcessMemory{10, 5, "メモ帳.exe", 20 * kMiB}, true, 0}));

TEST(GiversOf, LargestFirstAcrossAThousandProcesses) {
  std::vector<ProcessMemory> before, after;
  for (uint32_t id = 1; id <= 1000; ++id) {
    const uint64_t held = 400 * kMiB, given = id % 3 == 0 ? id * kMiB : 0;  // every third gives id MB
    // Id and start mark are the same in both tables, so that each process is recognised and none
    // counts as ended.
    before.push_back({id * 4, id, "p" + std::to_string(id) + ".exe", held});
    after.push_back({id * 4, id, "p" + std::to_string(id) + ".exe", held - given});
  }
  int ended = -1;
  const std::vector<TGiver> givers = GiversOf(Table(before), Table(after), ended);
  // The multiples of 3 up to 999 make 333 givers. As each gives its own number of megabytes, p999
  // must come first and p3 last.
  ASSERT_EQ(givers.size(), 333u);
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(givers.front().name, "p999.exe");
  EXPECT_EQ(givers.back().name, "p3.exe");
  for (size_t i = 1; i < givers.size(); ++i) EXPECT_GE(givers[i - 1].GivenBytes(), givers[i].GivenBytes());
}

// A run's record as the main form keeps it: a table that changes during the run.
class RunRecordsTest : public testing::Test {
 protected:
  void SetUp() override {
    fake.Add(100, "browser.exe", 500 * kMiB);
    fake.Add(200, "editor.exe", 80 * kMiB);
    fake.Add(300, "ending.exe", 60 * kMiB);
    fake.Add(400, "denies.exe", 40 * kMiB);
    // The start mark 7 is given so that the later owner of id 500, with 99, can be told from this
    // one.
    fake.Add(500, "reused.exe", 90 * kMiB, 7);
    fake.Add(600, "メール.exe", 120 * kMiB);
    fake.cache = 900 * kMiB;
  }
  void StartRun(int64_t ms = 1000) {
    // 256 and 300 come back in the tests as amountMB and freeBeforeMB.
    records.Start(ms, 256, 300, fake.ReadProcesses(), fake.SystemCacheBytes());
  }
  // During the run: two give, one ends, one starts denying access, one's id goes to another.
  void DuringTheRun() {
    fake.Find(100)->workingSet = 300 * kMiB;
    fake.Find(600)->workingSet = 20 * kMiB;
    fake.End(300);
    fake.Deny(400);
    // End and Add together hand id 500 to another program. The newcomer's 10 MB must not be taken
    // for a shrunken reused.exe.
    fake.End(500);
    fake.Add(500, "newcomer.exe", 10 * kMiB, 99);
    fake.cache = 700 * kMiB;
  }
  void EndRun(int64_t ms = 5000, bool cancelled = false) {
    records.End(ms, cancelled, 540, fake.ReadProcesses(), fake.SystemCacheBytes());
  }
  FakeProcessMemory fake;
  TRunRecords records;
};

TEST_F(RunRecordsTest, KeepsWhoGaveTheCacheAndWhatCouldNotBeRead) {
  StartRun();
  DuringTheRun();
  EndRun();
  const TRunRecord* run = records.Latest();
  ASSERT_NE(run, nullptr);
  EXPECT_TRUE(run->ProgramsKnown());
  // The larger giver comes first. editor.exe did not change and is missing from the list, as are
  // the processes that could not be followed to the end.
  EXPECT_EQ(Names(run->givers), (std::vector<std::string>{"browser.exe", "メール.exe"}));
  EXPECT_EQ(run->givers[0].GivenBytes(), 200 * kMiB);
  EXPECT_EQ(run->GivenBytes(), 300 * kMiB);
  EXPECT_EQ(run->unreadable, 1);
  EXPECT_EQ(run->endedDuring, 3) << "ending.exe, denies.exe (no longer read) and the reused id's first owner";
  EXPECT_EQ(run->cacheBeforeBytes, 900u * kMiB);
  EXPECT_EQ(run->cacheAfterBytes, 700u * kMiB);
  EXPECT_EQ(run->freeBeforeMB, 300);
  EXPECT_EQ(run->freeAfterMB, 540);
  EXPECT_EQ(run->amountMB, 256);
  // A finished run with known programs waits for one more reading, the one that Later brings.
  EXPECT_TRUE(records.AwaitsLater());
}

TEST_F(RunRecordsTest, TheLaterReadingTellsWhatEachTookBackAndWhetherTheGainWentBack) {
  StartRun();
  DuringTheRun();
  EndRun(5000);
  // Up from the 300 MB it held at the end of the run.
  fake.Find(100)->workingSet = 480 * kMiB;  // took back 180 of its 200
  fake.End(600);
  records.Later(185000, fake.ReadProcesses());
  const TRunRecord& run = *records.Latest();
  ASSERT_TRUE(run.laterMs.has_value());
  EXPECT_EQ(run.givers[0].TakenBackBytes(), 180 * kMiB);
  // A process that ended since cannot have taken anything back, so it is marked as gone and counts
  // 0.
  EXPECT_TRUE(run.givers[1].goneLater);
  EXPECT_EQ(run.givers[1].TakenBackBytes(), 0);
  EXPECT_TRUE(run.GainWentBack()) << "180 of 300 MB went back";
  EXPECT_FALSE(records.AwaitsLater());

  // A second later reading, with figures that differ from the first. The run no longer waits for
  // one, so the time of the first must stand.
  fake.Find(100)->workingSet = 900 * kMiB;
  records.Later(400000, fake.ReadProcesses());
  EXPECT_EQ(records.Latest()->laterMs, 185000) << "read once";
}

TEST_F(RunRecordsTest, TakenBackIsNeverMoreThanWasGivenNorBelowNothing) {
  StartRun();
  DuringTheRun();
  EndRun();
  // From 300 MB to 2000 MB is a growth of 1700 MB, but the process gave 200 MB, and that is the
  // ceiling.
  fake.Find(100)->workingSet = 2000 * kMiB;
  // From 20 MB down to 1 MB would be -19 MB taken back; the result stops at 0.
  fake.Find(600)->workingSet = 1 * kMiB;  // gave more since
  records.Later(200000, fake.ReadProcesses());
  EXPECT_EQ(records.Latest()->givers[0].TakenBackBytes(), 200 * kMiB);
  EXPECT_EQ(records.Latest()->givers[1].TakenBackBytes(), 0);
}

TEST_F(RunRecordsTest, AnUnreadableListSaysNothingOfThePrograms) {
  StartRun();
  DuringTheRun();
  // Only the reading at the end fails, the one at the start was good. One failed reading is enough
  // to leave the programs unknown, and then there is nothing to read later.
  fake.table.listed = false;
  EndRun();
  EXPECT_FALSE(records.Latest()->ProgramsKnown());
  EXPECT_TRUE(records.Latest()->givers.empty());
  EXPECT_FALSE(records.AwaitsLater());
}

TEST_F(RunRecordsTest, KeepsTheLastThreeRunsOnly) {
  for (int i = 0; i < 5; ++i) {
    // The amount doubles as the run's number, 0 to 4, so the checks can tell which runs were kept.
    // The cache is passed as not known.
    records.Start(i * 1000, i, 100 + i, fake.ReadProcesses(), std::nullopt);
    records.End(i * 1000 + 500, i == 4, 200, fake.ReadProcesses(), std::nullopt);
  }
  // Stops the test on a wrong count, before the runs are looked up by index.
  ASSERT_EQ(records.Count(), TRunRecords::kKept);
  // Runs 0 and 1 have been dropped, so index 0 is now run 2, the oldest kept.
  EXPECT_EQ(records.Run(0).amountMB, 2);
  EXPECT_EQ(records.Latest()->amountMB, 4);
  EXPECT_TRUE(records.Latest()->cancelled);
}

TEST_F(RunRecordsTest, AnEndWithoutItsStartKnowsNoPrograms) {
  // No Start came before, so there is no earlier reading to compare with. The run is still
  // recorded as ended.
  EndRun();
  ASSERT_EQ(records.Count(), 1u);
  EXPECT_TRUE(records.Latest()->ended);
  EXPECT_FALSE(records.Latest()->ProgramsKnown());
}

// /proc/PID/stat: the name between the first "(" and the last ")", start time and pages.
struct StatCase {
  const char* line;
  bool ok;
  const char* name;
  uint64_t start, pages;
};

class ProcProcessStatParse : public testing::TestWithParam<StatCase> {};

TEST_P(ProcProcessStatParse, ReadsNameStartAndResidentPages) {
  const StatCase& c = GetParam();
  ProcProcessStat stat;
  ASSERT_EQ(ParseProcProcessStat(c.line, stat), c.ok) << c.line;
  // For a refused line the other fields of the case are placeholders, so they are not compared.
  if (!c.ok) return;
  EXPECT_EQ(stat.name, c.name);
  EXPECT_EQ(stat.startTicks, c.start);
  EXPECT_EQ(stat.residentPages, c.pages);
}

// Start time and resident pages are fields 22 and 24 of the line, counted with the name as one
// field. "my (odd) prog" holds spaces and brackets, so splitting at spaces or stopping at the
// first ")" would shift them. The "short" line breaks off after the start time 5 and is refused
// for its missing pages.
INSTANTIATE_TEST_SUITE_P(
    Lines, ProcProcessStatParse,
    testing::Values(
        StatCase{"1234 (bash) S 1 1234 1234 34816 5678 4194304 2000 0 0 0 10 5 0 0 20 0 1 0 98765 12345678 812 "
                 "18446744073709551615 1 1 0 0 0 0 65536 3686404 1266761467 0 0 0 17 1 0 0 0 0 0\n",
                 true, "bash", 98765, 812},
        StatCase{"77 (my (odd) prog) R 1 77 77 0 -1 4194560 1 0 0 0 0 0 0 0 20 0 1 0 5 100 3 0\n", true,
                 "my (odd) prog", 5, 3},
        StatCase{"77 (short) R 1 77 77 0 -1 4194560 1 0 0 0 0 0 0 0 20 0 1 0 5\n", false, "", 0, 0},
        StatCase{"77 no parentheses R 1\n", false, "", 0, 0}));

TEST(MeminfoCached, ReadsThePageCacheInBytes) {
  uint64_t bytes = 0;
  // 2048 kB must come out as 2097152 bytes. SwapCached ends in the same word, and the second text
  // has that line alone, so a plain search for "Cached:" would wrongly succeed there.
  EXPECT_TRUE(ParseMeminfoCached("MemTotal: 100 kB\nBuffers: 5 kB\nCached:   2048 kB\nSwapCached: 1 kB\n", bytes));
  EXPECT_EQ(bytes, 2048u * 1024);
  EXPECT_FALSE(ParseMeminfoCached("MemTotal: 100 kB\nSwapCached: 1 kB\n", bytes));
}

}  // namespace
