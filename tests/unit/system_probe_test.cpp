/*
 * Drives a system probe on fake sources and a simulated clock, and checks when it refreshes, in
 * what order its records change and what a failure leaves behind. The fixture builds the probe
 * under an owner and counts the refreshes it reports; tests then move the clock, call Refresh
 * directly or swap the fakes' hooks. Advance lets timers fire, while Spend stands for time used up
 * inside a refresh. Interval, automatic refresh and measured duration affect each other, so the
 * order in which a test sets them matters.
 */
#include "probe/system_probe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/exceptions.h"
#include "headless_app.h"
#include "probe/main_form_values.h"
#include "probe/sources/fake_sources.h"

namespace {

// A probe on fake sources owned by a form-like owner. The CPU source reports 30 % at every
// sample after the first, the memory source a fixed picture.
class SystemProbeTest : public HeadlessAppTest {
 protected:
  SystemProbeTest() {
    fakes.cpu->next = [this] {
      // 700 idle out of 1000 elapsed is 70 % idle, hence a usage of 30. The totals only grow,
      // because the usage comes from the difference between two samples.
      sample_.idleTime += 700;
      sample_.systemTime += 1000;
      return sample_;
    };
    fakes.memory->status.totalPhys = 512ull << 20;
    fakes.memory->status.availPhys = 100ull << 20;
  }

  // Creates the probe and counts its refreshes.
  TSystemProbe& Make() {
    TSystemProbe* made = new TSystemProbe(&owner, fakes.Sources());
    // Attached after construction, so only later refreshes are counted. A test that puts in its
    // own handler stops this count.
    made->OnRefreshed = [this, made](TObject* sender) {
      EXPECT_EQ(sender, made);
      ++refreshed;
    };
    probe = made;
    return *made;
  }

  // Declared before the owner and so destroyed after it: the fakes must outlive the probe the
  // owner holds.
  FakeProbeSources fakes;
  TComponent owner{nullptr};
  TSystemProbe* probe = nullptr;
  int refreshed = 0;

 private:
  CpuTimes sample_{1000, 100000};
};

TEST_F(SystemProbeTest, ConstructedInCodeTicksFirstAfterFiveSeconds) {
  TSystemProbe& p = Make();
  EXPECT_EQ(p.RefreshInterval(), 5000);
  EXPECT_TRUE(p.AutoRefresh());
  // -1 means that no duration has been measured yet.
  EXPECT_EQ(p.RefreshTime(), -1);
  EXPECT_EQ(p.Status(), "");
  EXPECT_FALSE(p.SmartRefresh());
  platform->Advance(4999);
  EXPECT_EQ(refreshed, 0);
  EXPECT_EQ(p.Status(), "");
  EXPECT_EQ(p.Memory().PhysicalTotal, 0);
  EXPECT_EQ(p.Kernel().CPUUsage, 0);
  EXPECT_EQ(p.Resources().SystemResources, 0);
  platform->Advance(1);
  EXPECT_EQ(refreshed, 1);
  EXPECT_EQ(p.Status(), "Ready");
  EXPECT_EQ(p.Memory().PhysicalTotal, 512 << 20);
  EXPECT_EQ(p.Kernel().CPUUsage, 30);
  EXPECT_EQ(p.Resources().SystemResources, 100);
  platform->Advance(5000);
  EXPECT_EQ(refreshed, 2);
}

TEST_F(SystemProbeTest, RefreshUpdatesTheRecordsInOrder) {
  ProbeLog log;
  TSystemProbe& p = Make();
  p.Refresh();  // primes the CPU measurement
  // The logs are attached after the first refresh, so they hold the calls of the second one alone.
  // The CPU sample comes before the dynamic data is opened, which is why a CPU failure keeps the
  // dial-up record from being reached.
  fakes.family->log = fakes.memory->log = fakes.cpu->log = fakes.dynData->log = &log;
  p.Refresh();
  EXPECT_EQ(log, (ProbeLog{"family", "memory", "family", "cpu sample",
                           "dyn open PerfStats\\StatData", "dyn free"}));
}

TEST_F(SystemProbeTest, LoadedRefreshesOnlyWithAutoRefresh) {
  Make();
  owner.LoadComponents();
  EXPECT_EQ(refreshed, 1);
  delete probe;

  TSystemProbe& p = Make();
  p.SetAutoRefresh(false);
  // The count belongs to the fixture and still includes the first probe's refresh, so only the
  // difference says anything about the second probe.
  const int before = refreshed;
  p.Loaded();
  platform->Advance(20000);
  EXPECT_EQ(refreshed - before, 0);
}

TEST_F(SystemProbeTest, SettingTheSameValueKeepsThePeriod) {
  TSystemProbe& p = Make();
  platform->Advance(3000);
  // 2000 ms of the first period are left. Had either setter restarted the timer, the tick would
  // come at 8000 instead of 5000.
  p.SetRefreshInterval(5000);
  p.SetAutoRefresh(true);
  platform->Advance(2000);
  EXPECT_EQ(refreshed, 1);
  // A new value starts the period anew.
  p.SetRefreshInterval(4000);
  platform->Advance(3999);
  EXPECT_EQ(refreshed, 1);
  platform->Advance(1);
  EXPECT_EQ(refreshed, 2);
  // Switching off drops the time already run. With a timer that went on underneath, the 3000 ms
  // off and the 1000 ms after would complete a period of 4000 and give a third refresh too early.
  p.SetAutoRefresh(false);
  platform->Advance(3000);
  p.SetAutoRefresh(true);
  platform->Advance(1000);
  EXPECT_EQ(refreshed, 2);
  platform->Advance(3000);
  EXPECT_EQ(refreshed, 3);
}

TEST_F(SystemProbeTest, RefreshTimeIsMeasuredOnceOverTheUpdates) {
  TSystemProbe& p = Make();
  p.SetAutoRefresh(false);
  fakes.memory->onQuery = [&] { platform->Spend(12); };
  p.OnRefreshed = [&](TObject*) { platform->Spend(100); };  // not part of the measurement
  p.Refresh();
  EXPECT_EQ(p.RefreshTime(), 12);
  fakes.memory->onQuery = [&] { platform->Spend(40); };
  p.Refresh();
  EXPECT_EQ(p.RefreshTime(), 12);
  // A duration is measured only while the stored one is -1, so writing -1 asks for a new
  // measurement. Without it the 40 ms refresh above still reads 12.
  p.SetRefreshTime(-1);
  p.Refresh();
  EXPECT_EQ(p.RefreshTime(), 40);
  EXPECT_EQ(p.RefreshInterval(), 5000);  // SmartRefresh is off
}

TEST_F(SystemProbeTest, RefreshTimeSurvivesTheTickCountWrapping) {
  TSystemProbe& p = Make();
  // Five ticks before the 32-bit count wraps: 12 ms later it stands at 7, and the unsigned
  // difference 7 - 0xFFFFFFFB is still 12.
  platform->SetTickCount(0xFFFFFFFBu);
  fakes.memory->onQuery = [&] { platform->Spend(12); };
  p.Refresh();
  EXPECT_EQ(p.RefreshTime(), 12);
}

TEST_F(SystemProbeTest, SmartRefreshSetsFiveTimesTheMeasuredDuration) {
  TSystemProbe& p = Make();
  p.SetSmartRefresh(true);
  fakes.memory->onQuery = [&] { platform->Spend(12); };
  p.Refresh();
  // Five times the 12 ms just measured.
  EXPECT_EQ(p.RefreshInterval(), 60);
  fakes.memory->onQuery = nullptr;
  const int before = refreshed;
  platform->Advance(59);
  EXPECT_EQ(refreshed, before);
  platform->Advance(1);
  EXPECT_EQ(refreshed, before + 1);
}

TEST_F(SystemProbeTest, SmartRefreshOfZeroStopsTheTicksButNotRefresh) {
  TSystemProbe& p = Make();
  p.SetSmartRefresh(true);
  p.Refresh();
  EXPECT_EQ(p.RefreshTime(), 0);
  // A refresh that takes no measurable time gives 5 * 0 = 0, and an interval of zero means no
  // timer at all. Direct calls do not depend on the timer.
  EXPECT_EQ(p.RefreshInterval(), 0);
  platform->Advance(100000);
  EXPECT_EQ(refreshed, 1);
  EXPECT_EQ(platform->LiveTimers(), 0u);
  p.Refresh();
  EXPECT_EQ(refreshed, 2);
}

TEST_F(SystemProbeTest, NegativeIntervalStopsTheTicksAsZeroDoes) {
  TSystemProbe& p = Make();
  p.SetRefreshInterval(-1);
  EXPECT_EQ(p.RefreshInterval(), -1);
  // Passed on as an unsigned period, -1 would become 0xFFFFFFFF ms. The property keeps the value
  // as set, and a later positive interval starts the timer again.
  EXPECT_EQ(platform->LiveTimers(), 0u);  // not a period of 49 days
  platform->Advance(100000);
  EXPECT_EQ(refreshed, 0);
  p.SetRefreshInterval(2000);
  platform->Advance(2000);
  EXPECT_EQ(refreshed, 1);
}

TEST_F(SystemProbeTest, StatusWhileUpdatingAndWhenReported) {
  TSystemProbe& p = Make();
  std::vector<std::string> seen;
  fakes.memory->onQuery = [&] { seen.push_back(p.Status()); };
  p.OnRefreshed = [&](TObject*) { seen.push_back(p.Status()); };
  p.Refresh();
  // The status changes before the records are read and is back to ready before the handler runs,
  // so a handler never sees a refresh half done.
  EXPECT_EQ(seen, (std::vector<std::string>{"Refreshing...", "Ready"}));
}

TEST_F(SystemProbeTest, WithoutAutoRefreshOnlyDirectCallsRefresh) {
  TSystemProbe& p = Make();
  p.SetAutoRefresh(false);
  platform->Advance(60000);
  EXPECT_EQ(refreshed, 0);
  EXPECT_EQ(fakes.memory->queries, 0);
  p.Refresh();
  EXPECT_EQ(refreshed, 1);
  EXPECT_EQ(p.Memory().PhysicalFree, 100 << 20);
  EXPECT_EQ(p.Kernel().CPUUsage, 30);
}

TEST_F(SystemProbeTest, FailingRecordLeavesTheRefreshUnfinished) {
  TSystemProbe& p = Make();
  ApplyMainFormStoredValues(p);
  // The stored values bring a duration of 6. Only with -1 in its place can the test show that a
  // failed refresh records no duration.
  p.SetRefreshTime(-1);
  fakes.cpu->next = nullptr;  // every CPU query fails
  try {
    p.Refresh();
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Error");
  }
  EXPECT_EQ(p.Status(), "Refreshing...");
  EXPECT_EQ(refreshed, 0);
  EXPECT_EQ(p.RefreshTime(), -1);
  EXPECT_EQ(p.Resources().SystemResources, 100);   // updated before the failure
  EXPECT_EQ(p.Memory().PhysicalTotal, 512 << 20);  // updated before the failure
  EXPECT_EQ(p.Kernel().CPUUsage, 30);              // the stored snapshot
  EXPECT_EQ(p.Kernel().Threads, 79);
  EXPECT_EQ(fakes.dynData->readersCreated, 0);     // DialUp not reached
}

TEST_F(SystemProbeTest, TimerErrorIsShownAndTheTimerKeepsTicking) {
  Make();
  fakes.cpu->next = nullptr;
  platform->Advance(5000);
  ASSERT_EQ(platform->messageBoxes.size(), 1u);
  // The same exception text as from a direct call, with a full stop added by the display. The
  // error ends that tick only; the next one fails and reports again.
  EXPECT_EQ(platform->messageBoxes[0].text, "Error.");
  EXPECT_EQ(platform->messageBoxes[0].caption, "Velmora");
  platform->Advance(5000);
  EXPECT_EQ(platform->messageBoxes.size(), 2u);
  EXPECT_EQ(refreshed, 0);
}

TEST_F(SystemProbeTest, RefreshInsideThePumpMeasuresAgainstTheSamePreviousSample) {
  TSystemProbe& p = Make();
  p.SetAutoRefresh(false);
  p.Refresh();  // leaves the previous sample at (2400, 102000)
  fakes.cpu->next = nullptr;
  // The outer refresh finds 10 % idle; the inner one, against the same previous sample,
  // 25 % (against the outer's sample it would be 40 %).
  fakes.cpu->samples = {{2500, 103000}, {2900, 104000}};
  int32_t inner = -2;
  fakes.cpu->onSample = [&] {
    // Calls 1 and 2 were the construction and the first refresh, so call 3 is the outer refresh's
    // sample. The check also keeps the inner refresh, which makes call 4, from posting yet another
    // one.
    if (fakes.cpu->sampleCalls == 3)
      platform->Post([&] {
        p.Refresh();
        inner = p.Kernel().CPUUsage;
      });
  };
  p.Refresh();
  // Against (2400, 102000) the inner sample has 500 idle of 2000, so 75 busy. The outer one has
  // 100 idle of 1000, so 90. Measured against the outer sample, the inner figure would be 60.
  EXPECT_EQ(inner, 75);
  EXPECT_EQ(p.Kernel().CPUUsage, 90);  // the outer refresh stores its own figure last
  EXPECT_EQ(refreshed, 3);
  EXPECT_EQ(p.Status(), "Ready");
}

TEST_F(SystemProbeTest, KernelFailureFailsTheConstructionAndLeavesNothing) {
  fakes.cpu->openError = "Faild to call ntdll.DLL";
  try {
    Make();
    ADD_FAILURE() << "constructed";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Faild to call ntdll.DLL");
  }
  // C++ does not run the destructor of an object whose constructor threw, so the construction
  // itself has to leave the owner without an entry, no timer running and the CPU source closed
  // exactly once.
  EXPECT_EQ(owner.ComponentCount(), 0);
  EXPECT_EQ(platform->LiveTimers(), 0u);
  EXPECT_EQ(fakes.cpu->closes, 1);
}

TEST_F(SystemProbeTest, DestructionStopsTheTimerAndReleasesTheSources) {
  Make();
  EXPECT_EQ(platform->LiveTimers(), 1u);
  delete probe;
  EXPECT_EQ(platform->LiveTimers(), 0u);
  // A probe deleted directly takes itself off its owner's list; otherwise the owner would delete
  // it a second time.
  EXPECT_EQ(owner.ComponentCount(), 0);
  EXPECT_EQ(fakes.cpu->closes, 1);
}

TEST_F(SystemProbeTest, MainFormValuesHoldUntilEachRecordUpdates) {
  TSystemProbe& p = Make();
  ApplyMainFormStoredValues(p);
  owner.LoadComponents();
  // Loading refreshes only when automatic refresh is on, and the stored values switch it off, so
  // the snapshot stays as it was.
  EXPECT_EQ(refreshed, 0);
  EXPECT_EQ(p.RefreshInterval(), 2000);
  EXPECT_FALSE(p.AutoRefresh());
  EXPECT_EQ(p.Status(), "Ready");
  EXPECT_EQ(p.RefreshTime(), 6);
  EXPECT_FALSE(p.SmartRefresh());
  platform->Advance(10000);
  EXPECT_EQ(refreshed, 0);
  EXPECT_EQ(p.Resources().GDIResources, 63);
  EXPECT_EQ(p.Memory().PhysicalTotal, 166600704);
  EXPECT_EQ(p.Memory().SwapFileSize, 141500416);
  EXPECT_EQ(p.Memory().VirtualFree, 2062680064);
  EXPECT_EQ(p.Kernel().CPUUsage, 30);
  EXPECT_EQ(p.Kernel().VMs, 1);
  EXPECT_EQ(p.DialUp().ConnectSpeed, 9600);
  EXPECT_EQ(p.DialUp().TotalBytesXmit, 6183735);

  fakes.memory->onQuery = [&] { platform->Spend(12); };
  p.SetSmartRefresh(true);
  p.Refresh();
  EXPECT_EQ(p.Memory().PhysicalTotal, 512 << 20);
  EXPECT_EQ(p.Kernel().VMs, -1);
  EXPECT_EQ(p.DialUp().ConnectSpeed, 9600);  // nothing to read on this family
  // The stored 6 is not -1, so the 12 ms are not measured, and smart refresh has no new duration
  // from which to set an interval of 60.
  EXPECT_EQ(p.RefreshTime(), 6);              // never measured
  EXPECT_EQ(p.RefreshInterval(), 2000);

  p.SetAutoRefresh(true);
  platform->Advance(2000);
  // One direct refresh and one tick, at the stored interval of 2000.
  EXPECT_EQ(refreshed, 2);
}

}  // namespace
