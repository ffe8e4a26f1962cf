#include "optimiser/max_mem.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "optimiser/defrag_progress.h"
#include "optimiser/fake_memory_blocks.h"

#ifdef _WIN32
#include <windows.h>

#include <psapi.h>
#else
#include <sys/sysinfo.h>
#endif

namespace {

// The machine's physical memory in bytes, asked of the system another way than the optimiser
// asks, or 0 when that way fails.
uint64_t PhysicalMemoryAskedApart() {
#ifdef _WIN32
  PERFORMANCE_INFORMATION info{};
  if (!GetPerformanceInfo(&info, sizeof info)) return 0;
  return static_cast<uint64_t>(info.PhysicalTotal) * info.PageSize;
#else
  struct sysinfo info{};
  if (sysinfo(&info) != 0) return 0;
  return static_cast<uint64_t>(info.totalram) * info.mem_unit;
#endif
}

// A component on a fake source whose handlers record the run as one line: "B" before,
// "P<n>" progress, "A" after, with the fake's "C<n>" commit, "X<n>" refusal and "R<n>" release
// in between. Hooks let a case act from within a handler. On destruction it checks that the
// run left nothing held, is not busy, and zeroed every block it wrote.
struct Harness {
  Harness() {
    maxMem.OnBeforeDefrag = [this](TObject* sender) {
      EXPECT_EQ(sender, &maxMem);
      EXPECT_TRUE(maxMem.Busy());
      blocks.log.push_back("B");
      if (atBefore) atBefore();
    };
    maxMem.OnProgress = [this](TObject* sender, int32_t value) {
      EXPECT_EQ(sender, &maxMem);
      EXPECT_TRUE(maxMem.Busy());
      blocks.log.push_back(FakeMemoryBlocks::Entry('P', value));
      progress.push_back(value);
      if (atProgress) atProgress(static_cast<int>(progress.size()));
    };
    maxMem.OnAfterDefrag = [this](TObject* sender) {
      EXPECT_EQ(sender, &maxMem);
      EXPECT_FALSE(maxMem.Busy());
      blocks.log.push_back("A");
      if (atAfter) atAfter();
    };
  }
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  ~Harness() {
    EXPECT_EQ(blocks.Held(), 0);
    EXPECT_FALSE(maxMem.Busy());
    EXPECT_EQ(blocks.errors, std::vector<std::string>{});
  }

  std::string Log() const {
    std::string line;
    for (const std::string& entry : blocks.log) {
      if (!line.empty()) line += ' ';
      line += entry;
    }
    return line;
  }

  FakeMemoryBlocks blocks;
  TMaxMem maxMem{nullptr, &blocks};
  std::vector<int32_t> progress;
  std::function<void()> atBefore;
  std::function<void(int event)> atProgress;  // events count from 1
  std::function<void()> atAfter;
};

const char kRunOf2[] = "B C0 P25 C1 P50 R0 P75 R1 P100 A";
const char kRunOf5[] =
    "B C0 P10 C1 P20 C2 P30 C3 P40 C4 P50 R0 P60 R1 P70 R2 P80 R3 P90 R4 P100 A";

TEST(MaxMemTest, CommitsWritesAndReleasesEachBlockInOrder) {
  Harness h;
  h.maxMem.Defrag(2);
  EXPECT_EQ(h.Log(), kRunOf2);
  EXPECT_EQ(h.blocks.maxHeld, 2);
}

TEST(MaxMemTest, AmountOfZeroOrLessIsARunWithoutBlocks) {
  for (int32_t amount : {0, -5, INT32_MIN}) {
    SCOPED_TRACE(amount);
    Harness h;
    h.maxMem.Defrag(amount);
    EXPECT_EQ(h.Log(), "B A");
    EXPECT_EQ(h.blocks.Commits(), 0);
  }
}

TEST(MaxMemTest, WorksWithoutHandlers) {
  FakeMemoryBlocks blocks;
  TMaxMem maxMem(nullptr, &blocks);
  maxMem.Defrag(3);
  EXPECT_EQ(blocks.log, (std::vector<std::string>{"C0", "C1", "C2", "R0", "R1", "R2"}));
  EXPECT_EQ(blocks.errors, std::vector<std::string>{});
}

TEST(MaxMemTest, ProgressSequences) {
  struct Case {
    int32_t amount;
    std::vector<int32_t> expected;
  };
  const Case cases[] = {
      {1, {50, 100}},
      {3, {17, 33, 50, 67, 83, 100}},
      {4, {12, 25, 38, 50, 62, 75, 88, 100}},  // 12.5 -> 12, 37.5 -> 38, 62.5 -> 62, 87.5 -> 88
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    Harness h;
    h.maxMem.Defrag(c.amount);
    EXPECT_EQ(h.progress, c.expected);
  }
}

// Among the checked events are values where other arithmetic answers differently: rounding
// each operation to 53 bits gives 30, 55 and 57 for events 59 and 109 of 100 blocks and 23 of
// 20 blocks, exact fractions give 30 for event 59. Worked out with a rational model of the
// two 64-bit roundings.
TEST(MaxMemTest, ProgressOfLongerRuns) {
  struct Case {
    int32_t amount;
    std::vector<std::pair<int, int32_t>> events;  // event number (from 1), value
  };
  const Case cases[] = {
      {100, {{1, 0}, {2, 1}, {3, 2}, {59, 29}, {100, 50}, {109, 54}, {199, 100}, {200, 100}}},
      {20, {{1, 2}, {20, 50}, {23, 58}, {40, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    Harness h;
    h.maxMem.Defrag(c.amount);
    ASSERT_EQ(h.progress.size(), static_cast<size_t>(2 * c.amount));
    for (auto [event, value] : c.events) EXPECT_EQ(h.progress[event - 1], value) << event;
    for (size_t i = 1; i < h.progress.size(); ++i) ASSERT_LE(h.progress[i - 1], h.progress[i]);
  }
}

TEST(MaxMemTest, AmountsAbove1024AreHandledAs1024) {
  for (int32_t amount : {1024, 1025, 2000, INT32_MAX}) {
    SCOPED_TRACE(amount);
    Harness h;
    h.maxMem.Defrag(amount);
    EXPECT_EQ(h.blocks.Commits(), 1024);
    EXPECT_EQ(h.blocks.maxHeld, 1024);
    ASSERT_EQ(h.progress.size(), 2048u);
    EXPECT_EQ(h.progress[0], 0);
    EXPECT_EQ(h.progress[1023], 50);  // after the last commit
    EXPECT_EQ(h.progress[2047], 100);
  }
}

TEST(MaxMemTest, CancelReleasesEveryBlockStillHeldWithoutFurtherProgress) {
  struct Case {
    int cancelAt;  // progress event whose handler calls Cancel
    const char* expected;
  };
  const Case cases[] = {
      {1, "B C0 P10 R0 A"},
      {2, "B C0 P10 C1 P20 R0 R1 A"},
      {5, "B C0 P10 C1 P20 C2 P30 C3 P40 C4 P50 R0 R1 R2 R3 R4 A"},
      {6, "B C0 P10 C1 P20 C2 P30 C3 P40 C4 P50 R0 P60 R1 R2 R3 R4 A"},
      {7, "B C0 P10 C1 P20 C2 P30 C3 P40 C4 P50 R0 P60 R1 P70 R2 R3 R4 A"},
      {10, kRunOf5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cancelAt);
    Harness h;
    h.atProgress = [&](int event) {
      if (event == c.cancelAt) h.maxMem.Cancel();
    };
    h.maxMem.Defrag(5);
    EXPECT_EQ(h.Log(), c.expected);
  }
}

TEST(MaxMemTest, CancelFromOnBeforeDefragStopsAfterTheFirstBlock) {
  Harness h;
  h.atBefore = [&] { h.maxMem.Cancel(); };
  h.maxMem.Defrag(5);
  EXPECT_EQ(h.Log(), "B C0 P10 R0 A");
}

TEST(MaxMemTest, CancelWhileIdleDoesNotCancelTheNextRun) {
  Harness h;
  h.maxMem.Cancel();
  h.maxMem.Defrag(2);
  EXPECT_EQ(h.Log(), kRunOf2);
}

TEST(MaxMemTest, DefragFromAHandlerIsTurnedAwayAndForgetsAPendingCancel) {
  struct Case {
    const char* where;
    int atEvent;  // 0: OnBeforeDefrag, else the progress event
  };
  const Case cases[] = {{"before", 0}, {"commit phase", 1}, {"release phase", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Harness h;
    auto nested = [&] {
      h.maxMem.Cancel();
      h.maxMem.Defrag(7);
      EXPECT_TRUE(h.maxMem.Busy());
    };
    if (c.atEvent == 0) h.atBefore = nested;
    h.atProgress = [&](int event) {
      if (event == c.atEvent) nested();
    };
    h.maxMem.Defrag(2);
    EXPECT_EQ(h.Log(), kRunOf2);
  }
}

TEST(MaxMemTest, OnAfterDefragMayStartTheNextRun) {
  Harness h;
  bool again = true;
  h.atAfter = [&] {
    if (!again) return;
    again = false;
    h.maxMem.Defrag(1);
  };
  h.maxMem.Defrag(2);
  EXPECT_EQ(h.Log(), std::string(kRunOf2) + " B C2 P50 R2 P100 A");
}

TEST(MaxMemTest, ARefusedBlockIsNotWrittenAndEndsTheRun) {
  struct Case {
    int refused;
    const char* expected;
  };
  const Case cases[] = {
      {0, "B X0 A"},
      {2, "B C0 P10 C1 P20 X2 R0 R1 A"},
      {4, "B C0 P10 C1 P20 C2 P30 C3 P40 X4 R0 R1 R2 R3 A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused);
    Harness h;
    h.blocks.refuse = {c.refused};
    h.maxMem.Defrag(5);  // writing to the refused block would crash here
    EXPECT_EQ(h.Log(), c.expected);
    h.blocks.log.clear();
    h.maxMem.Defrag(1);  // the component is usable again
    const std::string next = std::to_string(c.refused + 1);
    EXPECT_EQ(h.Log(), std::string("B C").append(next).append(" P50 R").append(next).append(
                           " P100 A"));
  }
}

// A handler's exception releases every block, clears Busy, still calls OnAfterDefrag, and
// then reaches the caller.
TEST(MaxMemTest, AnExceptionFromAHandlerCleansUpAndReachesTheCaller) {
  struct Case {
    const char* where;
    int atEvent;  // 0: OnBeforeDefrag, -1: OnAfterDefrag, else the progress event
    const char* expected;
  };
  const Case cases[] = {
      {"before", 0, "B A"},
      {"commit phase", 2, "B C0 P10 C1 P20 R0 R1 A"},
      {"last commit", 5, "B C0 P10 C1 P20 C2 P30 C3 P40 C4 P50 R0 R1 R2 R3 R4 A"},
      {"release phase", 7, "B C0 P10 C1 P20 C2 P30 C3 P40 C4 P50 R0 P60 R1 P70 R2 R3 R4 A"},
      {"after", -1, kRunOf5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Harness h;
    bool armed = true;
    auto fail = [&] {
      if (!armed) return;
      armed = false;
      throw std::runtime_error(c.where);
    };
    if (c.atEvent == 0) h.atBefore = fail;
    if (c.atEvent == -1) h.atAfter = fail;
    h.atProgress = [&](int event) {
      if (event == c.atEvent) fail();
    };
    try {
      h.maxMem.Defrag(5);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.where);
    }
    EXPECT_EQ(h.Log(), c.expected);
    EXPECT_FALSE(h.maxMem.Busy());
    EXPECT_EQ(h.blocks.Held(), 0);

    h.blocks.log.clear();
    h.progress.clear();
    h.maxMem.Defrag(1);
    EXPECT_EQ(h.progress, (std::vector<int32_t>{50, 100}));
  }
}

TEST(MaxMemTest, WhenOnAfterDefragThrowsAfterAHandlerErrorTheFirstErrorReachesTheCaller) {
  Harness h;
  h.atProgress = [](int event) {
    if (event == 2) throw std::runtime_error("progress");
  };
  h.atAfter = [] { throw std::runtime_error("after"); };
  try {
    h.maxMem.Defrag(3);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "progress");
  }
  EXPECT_EQ(h.Log(), "B C0 P17 C1 P33 R0 R1 A");
}

TEST(MaxMemTest, TotalMemoryIsTakenOnceAndFreeMemoryAtEveryRead) {
  FakeMemoryBlocks blocks;
  blocks.status.totalPhys = 17179869184ull;  // 16 GiB: more than 32 bits hold
  blocks.status.availPhys = 6442450944ull;
  TMaxMem maxMem(nullptr, &blocks);
  EXPECT_EQ(blocks.statusReads, 1);
  EXPECT_EQ(maxMem.TotalMemory(), 17179869184ll);
  EXPECT_EQ(blocks.statusReads, 1);
  EXPECT_EQ(maxMem.FreeMemory(), 6442450944ll);
  EXPECT_EQ(blocks.statusReads, 2);

  blocks.status.totalPhys = 1073741824ull;
  blocks.status.availPhys = 5000000000ull;
  EXPECT_EQ(maxMem.TotalMemory(), 17179869184ll);
  EXPECT_EQ(maxMem.FreeMemory(), 5000000000ll);
  blocks.status.availPhys = 123456789ull;
  EXPECT_EQ(maxMem.FreeMemory(), 123456789ll);
}

// The platform's own figures, in bytes and in full 64 bits: a wrong unit (the kilobytes of
// /proc/meminfo), a field taken for another or a count cut to 32 bits shows against the system's
// figure asked another way.
TEST(MaxMemTest, MemoryFiguresOfThePlatform) {
  TMaxMem maxMem(nullptr);
  const uint64_t physical = PhysicalMemoryAskedApart();
  ASSERT_GT(physical, 0u);
  EXPECT_NEAR(static_cast<double>(maxMem.TotalMemory()), static_cast<double>(physical), 1 << 20);
  EXPECT_GT(maxMem.FreeMemory(), 0);
  EXPECT_LE(maxMem.FreeMemory(), maxMem.TotalMemory());
}

// Worked out with a rational model of the two 64-bit roundings; the marked ones come out
// otherwise when an operation rounds to 53 bits.
struct ProgressCase {
  int32_t done, steps, expected;
};
const ProgressCase kProgressCases[] = {
    {1, 8, 12},     {3, 8, 38},     {5, 8, 62},       {7, 8, 88},       {1, 6, 17},
    {1, 200, 0},    {59, 200, 29},  /* 53 bits: 30 */ {109, 200, 54},  /* 53 bits: 55 */
    {23, 40, 58},   /* 53 bits: 57 */ {1024, 2048, 50}, {2048, 2048, 100}, {1, 2048, 0},
    {31, 2048, 2},  {1, 2, 50},
};

TEST(MaxMemTest, ProgressValues) {
  for (const ProgressCase& c : kProgressCases)
    EXPECT_EQ(DefragProgress(c.done, c.steps), c.expected) << c.done << "/" << c.steps;
}

#if defined(__i386__) || defined(__x86_64__)
// Windows starts threads with the x87 unit at 53-bit precision; the figures must not change.
TEST(MaxMemTest, ProgressValuesUnderDoublePrecisionMode) {
  uint16_t saved;
  __asm__ volatile("fnstcw %0" : "=m"(saved));
  const uint16_t doublePrecision = static_cast<uint16_t>((saved & ~0x0300u) | 0x0200u);
  __asm__ volatile("fldcw %0" : : "m"(doublePrecision));
  std::vector<int32_t> got;
  for (const ProgressCase& c : kProgressCases) got.push_back(DefragProgress(c.done, c.steps));
  uint16_t during;
  __asm__ volatile("fnstcw %0" : "=m"(during));
  __asm__ volatile("fldcw %0" : : "m"(saved));

  EXPECT_EQ(during, doublePrecision);  // the caller's mode is restored
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(got[i], kProgressCases[i].expected)
        << kProgressCases[i].done << "/" << kProgressCases[i].steps;
}
#endif

}  // namespace
