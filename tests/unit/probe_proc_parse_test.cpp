/*
 * Checks how the text of /proc/stat and /proc/meminfo is parsed and converted. Constant texts take
 * the place of the files, so the results can be compared exactly. One test starts from hand-made
 * counters instead and follows them through CpuTimesFromProcStat and a TKernel on fake sources to
 * the usage percentage.
 */
#include "probe/sources/proc_parse.h"

#include <gtest/gtest.h>

#include <memory>

#include "headless_app.h"
#include "probe/records.h"
#include "probe/sources/fake_sources.h"

namespace {

// The aggregate line is not quite the sum of the others: system is 5277, but 2328 + 2948 = 5276.
// Adding up the processor lines would therefore fail the test.
constexpr char kStat[] =
    "cpu  19034 10 5277 79562 343 0 170 4 0 0\n"
    "cpu0 5464 0 2328 44310 25 0 56 0 0 0\n"
    "cpu1 13570 10 2948 35251 317 0 114 4 0 0\n"
    "intr 242105 0 0 0\n"
    "ctxt 5300712\n";

TEST(ProbeProcParse, ReadsTheAggregateCpuLine) {
  ProcStatCpu cpu;
  ASSERT_TRUE(ParseProcStatCpu(kStat, cpu));
  EXPECT_EQ(cpu.user, 19034u);
  EXPECT_EQ(cpu.nice, 10u);
  EXPECT_EQ(cpu.system, 5277u);
  EXPECT_EQ(cpu.idle, 79562u);
  EXPECT_EQ(cpu.iowait, 343u);
  EXPECT_EQ(cpu.softirq, 170u);
  EXPECT_EQ(cpu.steal, 4u);
  EXPECT_EQ(CountProcStatProcessors(kStat), 2);
}

TEST(ProbeProcParse, OldKernelsAndOtherText) {
  ProcStatCpu cpu;
  // Four counters are enough, and the missing later ones read as 0. Below, two counters are
  // refused, and so is a processor line without the aggregate one.
  ASSERT_TRUE(ParseProcStatCpu("cpu 1 2 3 4\ncpu0 1 2 3 4\n", cpu));
  EXPECT_EQ(cpu.idle, 4u);
  EXPECT_EQ(cpu.iowait, 0u);
  EXPECT_FALSE(ParseProcStatCpu("cpu0 1 2 3 4\n", cpu));
  EXPECT_FALSE(ParseProcStatCpu("cpu  1 2\n", cpu));
  EXPECT_FALSE(ParseProcStatCpu("", cpu));
}

// Two processors over one second (100 ticks each, 200 in all): 60 ticks busy, 130 idle and
// 10 waiting for I/O make 30 % in use, through the same formula as on NT.
class ProbeProcStatUsage : public HeadlessAppTest {};

TEST_F(ProbeProcStatUsage, IdleShareOfAllProcessorsGivesTheUsage) {
  ProcStatCpu before{1000, 0, 500, 8000, 100, 0, 0, 0};
  ProcStatCpu after = before;
  after.user += 40;
  after.system += 15;
  after.softirq += 5;
  after.idle += 130;
  // Waiting for I/O counts as idle: 130 + 10 = 140 of 200 ticks are 70 %, leaving 30. Counted as
  // busy it would give 35.
  after.iowait += 10;
  FakeProbeSources fakes;
  fakes.cpu->processors = 2;
  fakes.cpu->samples = {CpuTimesFromProcStat(before, 2), CpuTimesFromProcStat(after, 2)};
  TKernel kernel(fakes.family, fakes.cpu, fakes.dynData);
  kernel.Update();
  EXPECT_EQ(kernel.CPUUsage, 30);
}

constexpr char kMeminfo[] =
    "MemTotal:       16777216 kB\n"
    "MemFree:         1048576 kB\n"
    "MemAvailable:    4194304 kB\n"
    "Buffers:          123456 kB\n"
    "SwapTotal:       2097152 kB\n"
    "SwapFree:        1572864 kB\n"
    "CommitLimit:    10485760 kB\n"
    "Committed_AS:    6291456 kB\n"
    "HugePages_Total:       0\n";

// Each kB is 1024 bytes. Free virtual memory is CommitLimit minus Committed_AS, 4194304 kB, and
// the load is the share not available, (16 - 4) / 16 = 75 %.
TEST(ProbeProcParse, MeminfoInBytes) {
  const SystemMemoryStatus s = ParseMeminfo(kMeminfo);
  EXPECT_EQ(s.totalPhys, 17179869184u);
  EXPECT_EQ(s.availPhys, 4294967296u);  // MemAvailable, not MemFree
  EXPECT_EQ(s.totalPageFile, 2147483648u);
  EXPECT_EQ(s.availPageFile, 1610612736u);
  EXPECT_EQ(s.totalVirtual, 10737418240u);
  EXPECT_EQ(s.availVirtual, 4294967296u);
  EXPECT_EQ(s.memoryLoad, 75u);
}

// Available memory above the total is capped to it. The commit difference, 10 - 20, would wrap
// around in unsigned arithmetic and must end as 0.
TEST(ProbeProcParse, MeminfoKeepsFreeWithinTotal) {
  const SystemMemoryStatus s =
      ParseMeminfo("MemTotal: 1000 kB\nMemAvailable: 2000 kB\nCommitLimit: 10 kB\n"
                   "Committed_AS: 20 kB\n");
  EXPECT_EQ(s.availPhys, s.totalPhys);
  EXPECT_EQ(s.availVirtual, 0u);
  EXPECT_EQ(s.memoryLoad, 0u);
  EXPECT_EQ(ParseMeminfo("").memoryLoad, 0u);  // nothing read: zeros, no division by zero
}

}  // namespace
