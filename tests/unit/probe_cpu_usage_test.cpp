#include "probe/cpu_usage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

struct LargeIntegerCase {
  int32_t high;
  uint32_t low;
  double expected;
};

class ProbeLargeIntegerToDouble : public testing::TestWithParam<LargeIntegerCase> {};

TEST_P(ProbeLargeIntegerToDouble, JoinsTheHalvesAndRoundsOnce) {
  const LargeIntegerCase& c = GetParam();
  // The system hands the counter over as a signed high and an unsigned low half.
  const auto value = static_cast<int64_t>(
      (static_cast<uint64_t>(static_cast<uint32_t>(c.high)) << 32) | c.low);
  EXPECT_EQ(LargeIntegerToDouble(value), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProbeLargeIntegerToDouble,
    testing::Values(LargeIntegerCase{1, 0, 4294967296.0},
                    LargeIntegerCase{0, 4294967295u, 4294967295.0},  // the low half is unsigned
                    LargeIntegerCase{-1, 0, -4294967296.0},
                    LargeIntegerCase{-1, 4294967295u, -1.0},
                    // 2^63 − 1 is not a double; the nearest one is 2^63.
                    LargeIntegerCase{INT32_MAX, 4294967295u, 9223372036854775808.0},
                    // 2^53 + 1 rounds to even.
                    LargeIntegerCase{0x200000, 1, 9007199254740992.0}));

TEST(ProbeCpuUsageValue, TruncatesTowardZeroWithinThirtyTwoBits) {
  EXPECT_EQ(TruncateUsage(30.5), 30);
  EXPECT_EQ(TruncateUsage(-0.7), 0);
  EXPECT_EQ(TruncateUsage(-1.2), -1);
  // A broken counter must not make the conversion overflow.
  EXPECT_EQ(TruncateUsage(CpuUsageValue(1e15, 1.0, 1)), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(TruncateUsage(CpuUsageValue(-1e15, 1.0, 1)), std::numeric_limits<int32_t>::max());
}

TEST(ProbeCpuUsageValue, NoProcessorCountsAsOne) {
  EXPECT_EQ(TruncateUsage(CpuUsageValue(0.7, 1.0, 0)), 30);
}

}  // namespace
