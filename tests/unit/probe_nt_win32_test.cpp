/*
 * Checks the Windows readings, partly against the running system and partly with scripted system
 * calls that play a machine with two processor groups. A factory hands those calls to the
 * processor source, and a probe refreshed on top of it must turn their times into the right usage.
 * The remaining tests compare a default probe with the memory status Windows reports and, in
 * 64-bit builds, expect the 16-bit resource call to raise an error.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "framework/exceptions.h"
#include "headless_app.h"
#include "probe/free_resource_percent.h"
#include "probe/sources/fake_sources.h"
#include "probe/sources/windows_sources.h"
#include "probe/system_probe.h"

namespace {

class ProbeNtSource : public HeadlessAppTest {};

TEST_F(ProbeNtSource, QueriesTheProcessorsAndMovingTimes) {
  auto cpu = NewNtCpuTimesSource();
  cpu->Open();
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  EXPECT_EQ(cpu->ProcessorCount(), static_cast<int>(info.dwNumberOfProcessors));
  const CpuTimes first = cpu->Sample();
  const CpuTimes second = cpu->Sample();
  EXPECT_GT(first.idleTime, 0);
  EXPECT_GT(first.systemTime, 0);
  EXPECT_GE(second.systemTime, first.systemTime);
  EXPECT_GE(second.idleTime, first.idleTime);
  cpu->Close();
}

// A machine of 128 logical processors in two groups of 64, as its system answers: class 0
// counts the calling process's group, the idle time is summed over all 128, a quarter of them
// busy.
namespace two_groups {
constexpr int kPerGroup = 64, kAll = 128;
// Every query moves this clock on and nothing sets it back between tests, so only differences
// between samples may be relied on.
int64_t now = 0;  // 100-ns units

// The buffer is zeroed first, so fields not filled here read as 0, and an unhandled class still
// succeeds with zeros. The returned length is never written.
long __stdcall Query(unsigned long infoClass, void* buffer, unsigned long length, unsigned long*) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::memset(bytes, 0, length);
  if (infoClass == 0) {
    // The length tells the two layouts apart: wider pointer-sized fields push the processor count
    // from offset 40 to 56 in the 64-byte structure of a 64-bit build.
    bytes[length == 64 ? 56 : 40] = kPerGroup;
  } else if (infoClass == 2) {
    // Three quarters of 128 processors are idle, so for each second of the clock this sum grows by
    // 96 seconds.
    const int64_t idle = now * kAll * 3 / 4;
    std::memcpy(bytes, &idle, sizeof idle);
  } else if (infoClass == 3) {
    // The current time follows the 8-byte boot time, which stays 0.
    std::memcpy(bytes + 8, &now, sizeof now);
  }
  // One second passes per query. Idle time and clock are read by separate queries, but that
  // constant offset cancels out in the difference of two samples taken with the same sequence of
  // calls.
  now += 10'000'000;
  return 0;
}

unsigned long __stdcall ActiveProcessors(unsigned short group) {
  if (group == kAllProcessorGroups) return kAll;
  return group < 2 ? kPerGroup : 0;
}
}  // namespace two_groups

// A null activeProcessorCount stands for a system without that function, where the count has to
// come from class 0.
struct GroupsCase {
  const char* name;
  GetActiveProcessorCountFn activeProcessorCount;
  int processors;
};

class ProbeNtGroupsTest : public HeadlessAppTest, public testing::WithParamInterface<GroupsCase> {};

TEST_P(ProbeNtGroupsTest, EveryGroupIsCountedWhereTheSystemCountsThem) {
  const GroupsCase& c = GetParam();
  auto cpu = NewNtCpuTimesSource([&c] { return NtCpuCalls{two_groups::Query, c.activeProcessorCount}; });
  cpu->Open();
  EXPECT_EQ(cpu->ProcessorCount(), c.processors);
  if (c.processors != two_groups::kAll) return;  // a system without groups has no second one

  TSystemProbe probe(nullptr, TProbeSources{NewWindowsFamilySource(), cpu, std::make_shared<FakeMemory>(),
                                            std::make_shared<FakeDynData>(), nullptr});
  probe.SetAutoRefresh(false);
  probe.Refresh();
  probe.Refresh();
  // The idle share is 96 / 128 = 75 %, which leaves 25. Dividing by the 64 of one group would make
  // it 150 %.
  EXPECT_EQ(probe.Kernel().CPUUsage, 25) << "a quarter of the 128 processors busy";
}

INSTANTIATE_TEST_SUITE_P(
    Systems, ProbeNtGroupsTest,
    testing::Values(GroupsCase{"Windows7On", two_groups::ActiveProcessors, 128},
                    // Vista: one group of at most 64, which class 0 counts
                    GroupsCase{"Vista", nullptr, 64}),
    [](const testing::TestParamInfo<GroupsCase>& info) { return info.param.name; });

TEST_F(ProbeNtSource, RefreshGivesPlausibleFigures) {
  EXPECT_EQ(NewWindowsFamilySource()->Family(), ProbeFamily::NT);
  TSystemProbe probe(nullptr);
  probe.SetAutoRefresh(false);
  probe.Refresh();
  probe.Refresh();
  EXPECT_GE(probe.Kernel().CPUUsage, 0);
  EXPECT_LE(probe.Kernel().CPUUsage, 100);
  EXPECT_EQ(probe.Kernel().Threads, -1);
  EXPECT_EQ(probe.Kernel().VMs, -1);

  MEMORYSTATUSEX status{};
  // GlobalMemoryStatusEx fails unless the structure's size is set beforehand.
  status.dwLength = sizeof status;
  ASSERT_TRUE(GlobalMemoryStatusEx(&status));
  const TMemory& memory = probe.Memory();
  EXPECT_EQ(memory.PhysicalTotal, static_cast<int64_t>(status.ullTotalPhys));
  EXPECT_GT(memory.PhysicalFree, 0);
  EXPECT_LE(memory.PhysicalFree, memory.PhysicalTotal);
  EXPECT_EQ(memory.PageFileTotal, static_cast<int64_t>(status.ullTotalPageFile));
  EXPECT_EQ(memory.VirtualTotal, static_cast<int64_t>(status.ullTotalVirtual));

  EXPECT_EQ(probe.Resources().SystemResources, 100);
  EXPECT_EQ(probe.Resources().GDIResources, 100);
  EXPECT_EQ(probe.Resources().UserResources, 100);
  // HKEY_DYN_DATA is no NT root: the dial-up figures keep their values.
  EXPECT_EQ(probe.DialUp().ConnectSpeed, 0);
  EXPECT_EQ(probe.DialUp().TotalBytesXmit, 0);
}

#ifdef _WIN64
// The failure must surface as the exception for the first step, loading User.exe. ADD_FAILURE
// catches the case where the call returns normally.
TEST_F(ProbeNtSource, SixtyFourBitBuildHasNo16BitPath) {
  auto api = NewKernel16Api();
  try {
    FreeResourcePercent(*api, 0);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Faild to call User.exe");
  }
}
#endif

}  // namespace
