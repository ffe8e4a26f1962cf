/*
 * Checks how the status of a fake source becomes the signed figures of TMemory. Each test fills
 * the source, builds the record on it, calls Update and reads the fields. Sizes must arrive in
 * full, the load is cut to eight bits, and the swap figures are derived from the page file's total
 * and free bytes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "probe/records.h"
#include "probe/sources/fake_sources.h"

namespace {

constexpr uint64_t kGiB = 1024ull * 1024 * 1024;

TEST(ProbeMemory, CopiesEveryFigureInFull) {
  auto source = std::make_shared<FakeMemory>();
  // The load comes first, then total and free for physical, page file and virtual memory. Swap
  // size is 8 - 2 = 6 GiB, and the free quarter leaves a usage of 75.
  source->status = {57, 16 * kGiB, 5 * kGiB, 8 * kGiB, 2 * kGiB, 128 * 1024 * kGiB, 127 * kGiB};
  TMemory memory(source);
  memory.Update();
  EXPECT_EQ(memory.MemoryLoad, 57);
  EXPECT_EQ(memory.PhysicalTotal, 17179869184);  // 16384 MB, not a negative 32-bit pattern
  EXPECT_EQ(memory.PhysicalFree, 5368709120);
  EXPECT_EQ(memory.PageFileTotal, 8589934592);
  EXPECT_EQ(memory.PageFileFree, 2147483648);
  EXPECT_EQ(memory.VirtualTotal, 140737488355328);
  EXPECT_EQ(memory.VirtualFree, 136365211648);
  EXPECT_EQ(memory.SwapFileSize, 6442450944);
  EXPECT_EQ(memory.SwapUsage, 75);
}

// 3 GiB is above the signed 32-bit maximum and would read as -1073741824 if narrowed.
TEST(ProbeMemory, ThreeGibibytesStayPositive) {
  auto source = std::make_shared<FakeMemory>();
  source->status.totalPhys = 3 * kGiB;
  TMemory memory(source);
  memory.Update();
  EXPECT_EQ(memory.PhysicalTotal, 3221225472);
}

// 300 is 256 + 44, so 44 remains.
TEST(ProbeMemory, LoadKeepsTheLowEightBits) {
  auto source = std::make_shared<FakeMemory>();
  source->status.memoryLoad = 300;
  TMemory memory(source);
  memory.Update();
  EXPECT_EQ(memory.MemoryLoad, 44);
}

// The expected size is total minus available. The usage is 100 minus the truncated free
// percentage, or 0 when the total is 0.
struct SwapCase {
  const char* name;
  uint64_t total;
  uint64_t available;
  int64_t swapFileSize;
  int32_t swapUsage;
};

class ProbeMemorySwap : public testing::TestWithParam<SwapCase> {};

TEST_P(ProbeMemorySwap, SizeAndUsage) {
  const SwapCase& c = GetParam();
  auto source = std::make_shared<FakeMemory>();
  source->status.totalPageFile = c.total;
  source->status.availPageFile = c.available;
  TMemory memory(source);
  // No case expects 99, so a usage of 0 passes only if Update really writes it.
  memory.SwapUsage = 99;
  memory.Update();
  EXPECT_EQ(memory.SwapFileSize, c.swapFileSize);
  EXPECT_EQ(memory.SwapUsage, c.swapUsage);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProbeMemorySwap,
    testing::Values(
        // The free share, 65.69 %, truncates to 65.
        SwapCase{"Typical", 412418048, 270917632, 141500416, 35},
        SwapCase{"AllFree", 412418048, 412418048, 0, 0},
        SwapCase{"NoneFree", 412418048, 0, 412418048, 100},
        SwapCase{"NoPagingFile", 0, 0, 0, 0},
        // More free than total reads back as the negative difference.
        SwapCase{"MoreFreeThanTotal", 1000, 1500, -500, -50},
        SwapCase{"NoTotalButFree", 0, 4096, -4096, 0},
        SwapCase{"BeyondFourGiB", 6 * kGiB, kGiB + kGiB / 2, 4 * kGiB + kGiB / 2, 75}),
    [](const testing::TestParamInfo<SwapCase>& info) { return std::string(info.param.name); });

}  // namespace
