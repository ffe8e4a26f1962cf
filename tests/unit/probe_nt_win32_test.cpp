#include <windows.h>

#include <gtest/gtest.h>

#include "framework/exceptions.h"
#include "headless_app.h"
#include "probe/free_resource_percent.h"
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
