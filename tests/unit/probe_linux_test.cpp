/*
 * Checks the Linux readings against the running system, first the processor source alone and then
 * a whole probe built without explicit sources. Figures that another system call can confirm, the
 * processor count and total memory, must match exactly, while moving ones are held to ranges and
 * order.
 */
#include <sys/sysinfo.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "headless_app.h"
#include "probe/sources/linux_sources.h"
#include "probe/system_probe.h"

namespace {

class ProbeLinuxSources : public HeadlessAppTest {};

TEST_F(ProbeLinuxSources, ProcStatCountsTheProcessorsAndMovesForward) {
  auto cpu = NewProcStatCpuSource();
  cpu->Open();
  EXPECT_EQ(cpu->ProcessorCount(), sysconf(_SC_NPROCESSORS_ONLN));
  const CpuTimes first = cpu->Sample();
  // Two samples taken back to back may fall in the same tick, so equal times must pass and only a
  // step backwards fails.
  const CpuTimes second = cpu->Sample();
  EXPECT_GT(first.idleTime, 0);
  EXPECT_GT(first.systemTime, 0);
  EXPECT_GE(second.systemTime, first.systemTime);
  EXPECT_GE(second.idleTime, first.idleTime);
  // The idle figure is scaled by the processor count and never exceeds all ticks that many times.
  EXPECT_LE(first.idleTime, first.systemTime * cpu->ProcessorCount());
}

TEST_F(ProbeLinuxSources, RefreshGivesPlausibleFigures) {
  TSystemProbe probe(nullptr);
  probe.SetAutoRefresh(false);
  probe.Refresh();
  probe.Refresh();
  const TKernel& kernel = probe.Kernel();
  EXPECT_GE(kernel.CPUUsage, 0);
  EXPECT_LE(kernel.CPUUsage, 100);
  EXPECT_EQ(kernel.Threads, -1);
  EXPECT_EQ(kernel.VMs, -1);

  struct sysinfo info {};
  ASSERT_EQ(sysinfo(&info), 0);
  const TMemory& memory = probe.Memory();
  // sysinfo counts memory in units of mem_unit bytes. The cast comes before the multiplication
  // because totalram may be only 32 bits wide, and the product could overflow there.
  EXPECT_EQ(memory.PhysicalTotal, static_cast<int64_t>(info.totalram) * info.mem_unit);
  EXPECT_GT(memory.PhysicalFree, 0);
  EXPECT_LE(memory.PhysicalFree, memory.PhysicalTotal);
  EXPECT_LE(memory.MemoryLoad, 100);
  EXPECT_LE(memory.PageFileFree, memory.PageFileTotal);
  EXPECT_GE(memory.SwapUsage, 0);
  EXPECT_LE(memory.SwapUsage, 100);

  EXPECT_EQ(probe.Resources().SystemResources, 100);
  EXPECT_EQ(probe.Resources().GDIResources, 100);
  EXPECT_EQ(probe.Resources().UserResources, 100);
  EXPECT_EQ(probe.DialUp().ConnectSpeed, 0);  // nothing to read here
  EXPECT_EQ(probe.Status(), "Ready");
}

}  // namespace
