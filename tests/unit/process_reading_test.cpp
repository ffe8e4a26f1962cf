// What of a process reading goes into the table: a working set read through a 32-bit counter
// (the 32-bit exe on 64-bit Windows) may have wrapped or stopped at 4 GiB, and is then counted
// as not read rather than compared; a process whose owner cannot be told is not taken for the
// user's own.
#include "probe/sources/process_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "probe/run_record.h"

namespace {

constexpr uint64_t kReadingMiB = 1048576;
constexpr uint64_t kReadingGiB = 1024 * kReadingMiB;
constexpr uint64_t kNarrowTop = 4 * kReadingGiB;

// The counter as a reader of that width gets it: a 32-bit field keeps the low 32 bits.
uint64_t AsCounter(uint64_t workingSet, bool narrow) { return narrow ? workingSet % kNarrowTop : workingSet; }

ProcessAnswer ReadAnswer(uint32_t id, const std::string& name, uint64_t counter, bool narrow,
                         bool thirtyTwoBit) {
  ProcessAnswer answer;
  answer.kind = ProcessAnswer::Kind::Read;
  answer.memory = {id, 7, name, counter};
  answer.narrowCounter = narrow;
  answer.thirtyTwoBitProcess = thirtyTwoBit;
  return answer;
}

struct CounterCase {
  const char* name;
  uint64_t counter;
  bool narrow;        // read through a 32-bit field
  bool thirtyTwoBit;  // the process is a 32-bit one
  bool kept;
};

class CounterReading : public testing::TestWithParam<CounterCase> {};

TEST_P(CounterReading, IsKeptOnlyWhenItCannotHaveWrapped) {
  const CounterCase& c = GetParam();
  ProcessTable table;
  AddAnswer(ReadAnswer(40, "program.exe", c.counter, c.narrow, c.thirtyTwoBit), table);
  if (c.kept) {
    ASSERT_EQ(table.processes.size(), 1u);
    EXPECT_EQ(table.processes[0].workingSet, c.counter);
    EXPECT_EQ(table.unreadable, 0);
  } else {
    EXPECT_TRUE(table.processes.empty());
    EXPECT_EQ(table.unreadable, 1);
  }
  EXPECT_EQ(table.otherUsers, 0);
}

INSTANTIATE_TEST_SUITE_P(
    WorkingSets, CounterReading,
    testing::Values(
        // The 64-bit exe: its counters hold any working set.
        CounterCase{"WideAboveFourGiB", 6 * kReadingGiB, false, false, true},
        CounterCase{"WideOfA32BitProcess", 300 * kReadingMiB, false, true, true},
        // The 32-bit exe reading a 32-bit program (on 32-bit Windows, or under WOW64 too).
        CounterCase{"NarrowBelowFourGiB", 3 * kReadingGiB, true, true, true},
        CounterCase{"NarrowJustBelowTheMargin", kNarrowTop - kNarrowCeilingMargin - 1, true, true, true},
        CounterCase{"NarrowAtTheCeiling", kNarrowTop - 1, true, true, false},
        CounterCase{"NarrowNearTheCeiling", kNarrowTop - kNarrowCeilingMargin, true, true, false},
        // A 64-bit program read through 32 bits: 300 MiB may be 4.3 GiB wrapped.
        CounterCase{"NarrowOfA64BitProcess", 300 * kReadingMiB, true, false, false},
        CounterCase{"NarrowOfA64BitProcessAtTheCeiling", kNarrowTop - 1, true, false, false}),
    [](const testing::TestParamInfo<CounterCase>& info) { return std::string(info.param.name); });

TEST(ProcessAnswers, OwnersThatCannotBeToldAreNotRead) {
  ProcessTable table;
  ProcessAnswer unknown = ReadAnswer(41, "unknown.exe", kReadingGiB, false, false);
  unknown.kind = ProcessAnswer::Kind::OwnerUnknown;
  ProcessAnswer other = ReadAnswer(42, "other.exe", kReadingGiB, false, false);
  other.kind = ProcessAnswer::Kind::OtherUser;
  ProcessAnswer refused;
  refused.memory.id = 43;
  for (const ProcessAnswer& a : {unknown, other, refused}) AddAnswer(a, table);
  EXPECT_TRUE(table.processes.empty());
  EXPECT_EQ(table.unreadable, 2);
  EXPECT_EQ(table.otherUsers, 1);
}

// A 64-bit browser grows from 3.9 GiB past 4 GiB during a run while a 32-bit program gives up
// half a gigabyte: through 32-bit counters the browser would read as having given 3.6 GiB.
TEST(ProcessAnswers, AProgramGrowingPastFourGiBDuringARunIsNeverNamed) {
  struct Process {
    uint32_t id;
    const char* name;
    bool thirtyTwoBit;
    uint64_t before, after;
  };
  const Process processes[] = {{50, "browser.exe", false, 3 * kReadingGiB + 900 * kReadingMiB, 4 * kReadingGiB + 300 * kReadingMiB},
                               {51, "editor.exe", true, kReadingGiB, 512 * kReadingMiB}};
  for (const bool narrow : {true, false}) {
    SCOPED_TRACE(narrow ? "32-bit counters" : "64-bit counters");
    ProcessTable before{true, {}, 0, 0}, after{true, {}, 0, 0};
    for (const Process& p : processes) {
      AddAnswer(ReadAnswer(p.id, p.name, AsCounter(p.before, narrow), narrow, p.thirtyTwoBit), before);
      AddAnswer(ReadAnswer(p.id, p.name, AsCounter(p.after, narrow), narrow, p.thirtyTwoBit), after);
    }
    int endedDuring = 0;
    const std::vector<TGiver> givers = GiversOf(before, after, endedDuring);
    ASSERT_EQ(givers.size(), 1u);
    EXPECT_EQ(givers[0].name, "editor.exe");
    EXPECT_EQ(givers[0].GivenBytes(), static_cast<int64_t>(512 * kReadingMiB));
    EXPECT_EQ(endedDuring, 0);
    EXPECT_EQ(after.unreadable, narrow ? 1 : 0);
  }
}

}  // namespace
