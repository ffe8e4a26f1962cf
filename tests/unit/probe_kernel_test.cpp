/*
 * Checks how TKernel obtains its processor, thread and virtual machine figures on two system
 * families. On the default one it samples idle and system time from the CPU source and computes
 * the usage from the difference between two samples; on 9x it reads ready-made counters from the
 * dynamic statistics. The fakes script the samples, count the calls and record the order of reads.
 * They have to be set up before the step that uses them: the constructor already opens the CPU
 * source or reads the start key, while sampling waits for Update.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/exceptions.h"
#include "headless_app.h"
#include "probe/cpu_usage.h"
#include "probe/records.h"
#include "probe/sources/fake_sources.h"

namespace {

// A TKernel on fake sources; the CPU source is scripted per case.
class ProbeKernelTest : public HeadlessAppTest {
 protected:
  // Left to each test to call, because construction already touches the sources: family, keys and
  // open errors must be in place by then.
  std::unique_ptr<TKernel> MakeKernel() {
    return std::make_unique<TKernel>(fakes.family, fakes.cpu, fakes.dynData);
  }
  FakeProbeSources fakes;
};

struct CpuCase {
  const char* name;
  int processors;
  // The deltas are what the counters gain between the priming sample and the second one. Idle time
  // is summed over the processors, so with two of them it can exceed the system time.
  int64_t deltaIdle;
  int64_t deltaSystem;
  int32_t expected;
};

class ProbeKernelCpuUsage : public ProbeKernelTest,
                            public testing::WithParamInterface<CpuCase> {};

TEST_P(ProbeKernelCpuUsage, PrimesThenComputesFromTheTwoSamples) {
  const CpuCase& c = GetParam();
  fakes.cpu->processors = c.processors;
  // Counts beyond 32 bits, so that both halves of each counter matter.
  const int64_t idle0 = 5'000'000'000, system0 = 9'000'000'000;
  fakes.cpu->samples = {{idle0, system0}, {idle0 + c.deltaIdle, system0 + c.deltaSystem}};
  auto kernel = MakeKernel();
  kernel->Update();
  EXPECT_EQ(kernel->CPUUsage, c.expected);
  EXPECT_EQ(fakes.cpu->sampleCalls, 2);
}

// The expected figures follow 100 − idle × 100 / system / processors + 0.5, cut toward zero. Two
// processors: 15000 / 10000 is 150 %, halved to 75, so 25.5 gives 25. Skewed counters can push
// idle past the elapsed time: 10120 gives −1.2 + 0.5 = −0.7, cut to 0, while 10170 gives −1.2, cut
// to −1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProbeKernelCpuUsage,
    testing::Values(CpuCase{"Busy30", 1, 7000, 10000, 30},
                    CpuCase{"TwoProcessors25", 2, 15000, 10000, 25},
                    CpuCase{"RoundsHalfUp76", 1, 2440, 10000, 76},
                    CpuCase{"FullyIdle0", 4, 40000, 10000, 0},
                    CpuCase{"FullyBusy100", 2, 0, 10000, 100},
                    CpuCase{"SkewMinus07Gives0", 1, 10120, 10000, 0},
                    CpuCase{"SkewMinus12GivesMinus1", 1, 10170, 10000, -1}),
    [](const testing::TestParamInfo<CpuCase>& info) { return std::string(info.param.name); });

TEST_F(ProbeKernelTest, SameSystemTimeRepeatsTheQueryAndKeepsTheOlderSample) {
  fakes.cpu->samples = {{100, 1000}, {150, 1000}, {170, 1100}};
  auto kernel = MakeKernel();
  kernel->Update();
  // Against the priming sample: 70 idle of 100 → 30. Against the second one it would be 80.
  EXPECT_EQ(kernel->CPUUsage, 30);
  // The priming sample, the one with an unchanged system time, and the one that is used.
  EXPECT_EQ(fakes.cpu->sampleCalls, 3);
}

// A source whose counters never move (a stopped clock): the update gives up after a bounded
// number of samples and reports the usage as unknown, instead of spinning for ever.
TEST_F(ProbeKernelTest, SystemTimeThatNeverMovesEndsWithUnknownUsage) {
  fakes.cpu->next = [] { return CpuTimes{500, 1000}; };
  auto kernel = MakeKernel();
  // A known old figure, so that the −1 below can only have been written by Update.
  kernel->CPUUsage = 30;
  kernel->Update();
  EXPECT_EQ(kernel->CPUUsage, -1);
  // The priming sample counts toward the limit.
  EXPECT_EQ(fakes.cpu->sampleCalls, TKernel::kMaxSampleTries);
  // Once the counter moves again, the next update measures against the sample it kept.
  fakes.cpu->next = nullptr;
  // Against the kept {500, 1000} this is 70 idle of 100, hence 30. One sample is enough, as the
  // kernel is still primed.
  fakes.cpu->samples = {{570, 1100}};
  kernel->Update();
  EXPECT_EQ(kernel->CPUUsage, 30);
}

// An idle time of 0 is a sample like any other (a machine that was never idle since start).
TEST_F(ProbeKernelTest, IdleTimeZeroCountsAsAPrimingSample) {
  // Were an idle time of 0 taken to mean "not primed yet", the second sample would only prime and
  // a third would be needed.
  fakes.cpu->samples = {{0, 1000}, {50, 1100}};
  auto kernel = MakeKernel();
  kernel->Update();
  EXPECT_EQ(kernel->CPUUsage, 50);
  EXPECT_EQ(fakes.cpu->sampleCalls, 2);
}

TEST_F(ProbeKernelTest, LaterUpdatesMeasureSinceThePreviousUpdate) {
  // The second update compares with {150, 1100}: 100 idle of 100 gives 0. Measured from the first
  // sample it would be 150 of 200, which gives 25.
  fakes.cpu->samples = {{100, 1000}, {150, 1100}, {250, 1200}};
  auto kernel = MakeKernel();
  kernel->Update();
  EXPECT_EQ(kernel->CPUUsage, 50);
  kernel->Update();
  EXPECT_EQ(kernel->CPUUsage, 0);
  EXPECT_EQ(fakes.cpu->sampleCalls, 3);  // one query per Update once primed
}

// This family supplies only the processor usage, so Update overwrites the other two figures with
// −1 for unknown.
TEST_F(ProbeKernelTest, ThreadsAndVMsBecomeMinusOne) {
  fakes.cpu->samples = {{100, 1000}, {150, 1100}};
  auto kernel = MakeKernel();
  kernel->Threads = 79;
  kernel->VMs = 1;
  kernel->Update();
  EXPECT_EQ(kernel->Threads, -1);
  EXPECT_EQ(kernel->VMs, -1);
}

TEST_F(ProbeKernelTest, FailedQueryRaisesErrorAndKeepsEveryFigure) {
  // Fails on the priming query, and on the second query of a first Update.
  for (size_t queued : {0u, 1u}) {
    FakeProbeSources local;
    // The fake fails once its queue is empty, so the number queued selects which query fails.
    local.cpu->samples.assign(queued, CpuTimes{100, 1000});
    TKernel kernel(local.family, local.cpu, local.dynData);
    kernel.CPUUsage = 30;
    kernel.Threads = 79;
    kernel.VMs = 1;
    try {
      kernel.Update();
      ADD_FAILURE() << "no error with " << queued << " samples";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Error");
    }
    EXPECT_EQ(kernel.CPUUsage, 30);
    // Threads and VMs must not turn to −1 here: no figure may be stored until both queries have
    // succeeded.
    EXPECT_EQ(kernel.Threads, 79);
    EXPECT_EQ(kernel.VMs, 1);
  }
}

TEST_F(ProbeKernelTest, PumpsMessagesAfterComputingAndBeforeStoring) {
  fakes.cpu->samples = {{100, 1000}, {150, 1100}};
  auto kernel = MakeKernel();
  kernel->CPUUsage = 7;
  std::vector<int32_t> seen;
  fakes.cpu->onSample = [&] {
    // Posted during the second query, the callback can only run when Update itself processes
    // messages; the test does not pump any. Code dispatched there still sees the previous figures.
    if (fakes.cpu->sampleCalls == 2) platform->Post([&] { seen.push_back(kernel->CPUUsage); });
  };
  kernel->Update();
  EXPECT_EQ(seen, std::vector<int32_t>{7});  // ran inside Update, before the new figure
  EXPECT_EQ(kernel->CPUUsage, 50);
}

TEST_F(ProbeKernelTest, ConstructionFailureRaisesAndReleasesTheSource) {
  for (const char* message : {"Faild to call ntdll.DLL", "Error"}) {
    FakeProbeSources local;
    local.cpu->openError = message;
    try {
      TKernel kernel(local.family, local.cpu, local.dynData);
      ADD_FAILURE() << "constructed despite " << message;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), message);
    }
    // The destructor of an object whose constructor threw does not run, so the source has to be
    // released on the failure path itself, and once only.
    EXPECT_EQ(local.cpu->closes, 1) << message;
  }
}

TEST_F(ProbeKernelTest, DestructionReleasesTheSource) {
  auto kernel = MakeKernel();
  EXPECT_EQ(fakes.cpu->opens, 1);
  EXPECT_EQ(fakes.cpu->closes, 0);
  kernel.reset();
  EXPECT_EQ(fakes.cpu->closes, 1);
}

// The 9x family: three counters of the dynamic statistics.
class ProbeKernelWin9xTest : public ProbeKernelTest {
 protected:
  ProbeKernelWin9xTest() {
    fakes.family->family = ProbeFamily::Win9x;
    fakes.dynData->log = &log;
    // Differs from the 12 under StatData, so a usage read from the wrong key would show.
    fakes.dynData->keys["PerfStats\\StartStat"]["KERNEL\\CPUUsage"] = FakeDynData::Int32(0);
    FakeDynData::Key& data = fakes.dynData->keys["PerfStats\\StatData"];
    data["KERNEL\\CPUUsage"] = FakeDynData::Int32(12);
    data["KERNEL\\Threads"] = FakeDynData::Int32(79);
    data["KERNEL\\VMs"] = FakeDynData::Int32(2);
  }
  FakeDynData::Key& Data() { return fakes.dynData->keys["PerfStats\\StatData"]; }
  ProbeLog log;
};

TEST_F(ProbeKernelWin9xTest, ConstructionStartsTheCounterAndLeavesTheCpuSourceAlone) {
  auto kernel = MakeKernel();
  // The whole log is compared: the start key is opened, read once and closed, and its reader freed
  // before the constructor returns.
  EXPECT_EQ(log, (ProbeLog{"dyn open PerfStats\\StartStat", "dyn read KERNEL\\CPUUsage",
                           "dyn close", "dyn free"}));
  EXPECT_EQ(fakes.cpu->opens, 0);
  // A missing StartStat is not checked.
  fakes.dynData->keys.erase("PerfStats\\StartStat");
  EXPECT_NO_THROW(MakeKernel());
}

TEST_F(ProbeKernelWin9xTest, UpdateReadsTheThreeCounters) {
  auto kernel = MakeKernel();
  kernel->Update();
  // The counter is already a percentage and is stored as read, without any sampling.
  EXPECT_EQ(kernel->CPUUsage, 12);
  EXPECT_EQ(kernel->Threads, 79);
  EXPECT_EQ(kernel->VMs, 2);
  EXPECT_EQ(fakes.cpu->sampleCalls, 0);
  // Covers the reader made by the constructor as well as the one made by Update.
  EXPECT_EQ(fakes.dynData->readersCreated, fakes.dynData->readersFreed);
}

TEST_F(ProbeKernelWin9xTest, MissingCounterBecomesMinusOneAndTheOthersAreRead) {
  Data().erase("KERNEL\\Threads");
  auto kernel = MakeKernel();
  kernel->Threads = 5;
  kernel->Update();
  EXPECT_EQ(kernel->CPUUsage, 12);
  EXPECT_EQ(kernel->Threads, -1);
  EXPECT_EQ(kernel->VMs, 2);
}

// With the whole key gone the old figures stay; −1 is reserved for a single value missing from a
// key that exists.
TEST_F(ProbeKernelWin9xTest, MissingKeyChangesNothing) {
  fakes.dynData->keys.erase("PerfStats\\StatData");
  auto kernel = MakeKernel();
  kernel->CPUUsage = 30;
  kernel->Threads = 79;
  kernel->VMs = 1;
  kernel->Update();
  EXPECT_EQ(kernel->CPUUsage, 30);
  EXPECT_EQ(kernel->Threads, 79);
  EXPECT_EQ(kernel->VMs, 1);
  EXPECT_EQ(fakes.dynData->readersCreated, fakes.dynData->readersFreed);
}

TEST_F(ProbeKernelWin9xTest, ValueOfAnotherTypeOrSizeRaisesTheRegistryError) {
  FakeDynData::Value text = FakeDynData::Int32(1);
  text.binary = false;
  FakeDynData::Value longer;
  // Eight bytes do not fit the four-byte field, which must raise an error rather than be cut
  // short.
  longer.data.assign(8, 1);
  for (const FakeDynData::Value& bad : {text, longer}) {
    // Threads is read between the other two, so the checks below show both sides of the failure:
    // CPUUsage is already new, VMs still old.
    Data()["KERNEL\\Threads"] = bad;
    auto kernel = MakeKernel();
    kernel->VMs = 1;
    EXPECT_THROW(kernel->Update(), ERegistryException);
    EXPECT_EQ(kernel->CPUUsage, 12);  // read before the failure
    EXPECT_EQ(kernel->VMs, 1);        // not reached
    EXPECT_EQ(fakes.dynData->readersCreated, fakes.dynData->readersFreed);
  }
}

}  // namespace
