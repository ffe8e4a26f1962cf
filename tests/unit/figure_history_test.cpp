// The history of the figures: an hour kept in a fixed ring whatever the refresh interval, close
// readings merged, the runs marked, and how long the gain of the latest run held.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "probe/figure_history.h"

namespace {

constexpr int64_t kMinute = 60000;

TEST(FigureHistoryTest, ReadingsCloserThanASecondToTheFirstOfASampleAreMergedIntoIt) {
  TFigureHistory h;
  h.Keep(0, 100, 1);
  h.Keep(400, 90, 2);
  h.Keep(999, 80, 3);   // still within the second that began at 0
  h.Keep(1000, 70, 4);  // a new sample
  h.Keep(1500, 60, 5);
  ASSERT_EQ(h.Count(), 2u);
  EXPECT_EQ(h.Sample(0).timeMs, 999);
  EXPECT_EQ(h.Sample(0).freeMB, 80) << "the latest reading of the second stands";
  EXPECT_EQ(h.Sample(0).cpu, 3);
  EXPECT_EQ(h.Sample(1).timeMs, 1500);
  EXPECT_EQ(h.Sample(1).freeMB, 60);
}

// Whatever the interval, the ring holds the last hour and no more: readings older than an
// hour go, and at intervals under a second it never needs more than its fixed number. (At
// 700 ms every second reading starts a sample: one each 1.4 s.)
struct IntervalCase {
  int64_t intervalMs;
  size_t expectedCount;
};
void PrintTo(const IntervalCase& c, std::ostream* os) { *os << c.intervalMs << " ms"; }

class FigureHistoryIntervalTest : public testing::TestWithParam<IntervalCase> {};

TEST_P(FigureHistoryIntervalTest, KeepsTheLastHourInAFixedRing) {
  const IntervalCase& c = GetParam();
  TFigureHistory h;
  int64_t t = 0;
  int32_t n = 0;
  for (; t <= 3 * TFigureHistory::kKeptMs; t += c.intervalMs) h.Keep(t, n++, 0);
  const int64_t last = t - c.intervalMs;
  EXPECT_EQ(h.Count(), c.expectedCount);
  EXPECT_LE(h.Count(), TFigureHistory::kCapacity);
  EXPECT_EQ(h.Sample(h.Count() - 1).timeMs, last);
  EXPECT_EQ(h.Sample(h.Count() - 1).freeMB, n - 1);
  EXPECT_GE(h.Sample(0).timeMs, last - TFigureHistory::kKeptMs) << "older than an hour";
  for (size_t i = 1; i < h.Count(); ++i) EXPECT_LT(h.Sample(i - 1).timeMs, h.Sample(i).timeMs);
}

INSTANTIATE_TEST_SUITE_P(Intervals, FigureHistoryIntervalTest,
                         testing::Values(IntervalCase{100, 3601}, IntervalCase{250, 3601},
                                         IntervalCase{1000, 3601}, IntervalCase{2000, 1801},
                                         IntervalCase{5000, 721}, IntervalCase{700, 2572}));

TEST(FigureHistoryTest, HalfOfAGainOf800MbGoneIsTimedWhereTheSteadyRefillCrossesHalfway) {
  // 1000 MB free, a run frees 800; then other programs take 7 MB a second back. Half of the
  // gain (400 MB) is gone after 400 / 7 s = 57.142857 s, between the readings at 56 and 58 s.
  TFigureHistory h;
  h.Keep(0, 1000, 10);
  h.StartRun(1000, 1000);
  h.Keep(4000, 1800, 10);  // the refresh at the end of the run
  h.EndRun(4000, 1800, false);
  for (int64_t s = 2; s <= 56; s += 2) {
    h.Keep(4000 + s * 1000, static_cast<int32_t>(1800 - 7 * s), 10);
    ASSERT_FALSE(h.LastRun()->halfGoneAfterMs) << "gone already after " << s << " s";
  }
  h.Keep(4000 + 58000, 1800 - 7 * 58, 10);
  const TRunMark& run = *h.LastRun();
  EXPECT_EQ(run.GainMB(), 800);
  ASSERT_TRUE(run.halfGoneAfterMs);
  EXPECT_EQ(*run.halfGoneAfterMs, 57143);
  // Later readings change nothing.
  h.Keep(4000 + 60000, 500, 10);
  EXPECT_EQ(*h.LastRun()->halfGoneAfterMs, 57143);
}

TEST(FigureHistoryTest, AnOddGainIsHalvedWithoutRounding) {
  // Gain 801: halfway lies at 1400.5; 1401 is not yet below it, 1400 is.
  TFigureHistory h;
  h.StartRun(0, 1000);
  h.EndRun(0, 1801, false);
  h.Keep(10000, 1401, 0);
  EXPECT_FALSE(h.LastRun()->halfGoneAfterMs);
  h.Keep(20000, 1400, 0);
  ASSERT_TRUE(h.LastRun()->halfGoneAfterMs);
  EXPECT_EQ(*h.LastRun()->halfGoneAfterMs, 15000) << "1401 to 1400 crosses 1400.5 halfway";
}

TEST(FigureHistoryTest, GainsOfZeroOrLessAndUnmeasuredRunsAreNotFollowed) {
  for (int32_t after : {1000, 990}) {
    TFigureHistory h;
    h.StartRun(0, 1000);
    h.EndRun(500, after, false);
    h.Keep(1000, 0, 0);
    EXPECT_EQ(h.LastRun()->GainMB(), after - 1000);
    EXPECT_FALSE(h.LastRun()->halfGoneAfterMs);
  }
  TFigureHistory h;
  h.StartRun(0, 1000);
  h.EndRun(500, std::nullopt, false);
  h.Keep(1000, 0, 0);
  EXPECT_FALSE(h.LastRun()->Measured());
  EXPECT_FALSE(h.LastRun()->halfGoneAfterMs);
}

TEST(FigureHistoryTest, RunsAreMarkedFromStartToEndWithTheirOutcome) {
  TFigureHistory h;
  h.StartRun(1000, 300);
  ASSERT_EQ(h.RunCount(), 1u);
  EXPECT_FALSE(h.LastRun()->ended) << "going on";
  h.EndRun(3000, 700, true);
  const TRunMark& run = *h.LastRun();
  EXPECT_EQ(run.startMs, 1000);
  EXPECT_EQ(run.endMs, 3000);
  EXPECT_TRUE(run.cancelled);
  EXPECT_EQ(run.GainMB(), 400);
  // The next run ends the following of this one's gain, which held until then.
  h.StartRun(5000, 650);
  h.Keep(6000, 0, 0);
  EXPECT_FALSE(h.Run(0).halfGoneAfterMs);
  EXPECT_EQ(h.RunCount(), 2u);
}

TEST(FigureHistoryTest, MarksBeyondTheirNumberGiveWayOldestFirst) {
  TFigureHistory h;
  const int runs = static_cast<int>(TFigureHistory::kRunCapacity) + 5;
  for (int i = 0; i < runs; ++i) {
    h.StartRun(i * 1000, i);
    h.EndRun(i * 1000 + 500, i + 1, false);
  }
  EXPECT_EQ(h.RunCount(), TFigureHistory::kRunCapacity);
  EXPECT_EQ(h.Run(0).startMs, 5000);
  EXPECT_EQ(h.LastRun()->startMs, (runs - 1) * 1000);
}

TEST(TickClockTest, CarriesOnAcrossTheWrapOfTheTickCount) {
  TTickClock clock;
  EXPECT_EQ(clock.Now(0xFFFFFF00u), 0);
  EXPECT_EQ(clock.Now(0xFFFFFFFFu), 0xFF);
  EXPECT_EQ(clock.Now(0x00000100u), 0x200);
  EXPECT_EQ(clock.Now(0x00000100u), 0x200);
}

}  // namespace
