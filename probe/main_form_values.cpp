/*
 * Overwrites the probe's settings and the figures of its records with fixed values. Settings go
 * through setters, while record fields are written directly, with no Update call.
 */
#include "probe/main_form_values.h"

#include "probe/system_probe.h"

void ApplyMainFormStoredValues(TSystemProbe& probe) {
  probe.SetRefreshInterval(2000);
  probe.SetAutoRefresh(false);
  probe.SetStatus("Ready");
  probe.SetRefreshTime(6);
  probe.SetSmartRefresh(false);

  TResources& resources = probe.Resources();
  resources.SystemResources = 46;
  resources.GDIResources = 63;
  resources.UserResources = 46;

  TMemory& memory = probe.Memory();
  memory.MemoryLoad = 100;
  // Agrees with the arithmetic of TMemory::Update: 412418048 − 270917632 = 141500416, and the free
  // share of 65.69 percent truncates to 65, leaving a SwapUsage of 35.
  memory.SwapFileSize = 141500416;
  memory.SwapUsage = 35;
  memory.PhysicalTotal = 166600704;
  memory.PhysicalFree = 3854336;
  memory.PageFileTotal = 412418048;
  memory.PageFileFree = 270917632;
  memory.VirtualTotal = 2143289344;
  memory.VirtualFree = 2062680064;

  TKernel& kernel = probe.Kernel();
  kernel.CPUUsage = 30;
  kernel.Threads = 79;
  kernel.VMs = 1;

  TDialUp& dialUp = probe.DialUp();
  dialUp.ConnectSpeed = 9600;
  dialUp.BytesRecvd = 12605167;
  dialUp.BytesXmit = 6183735;
  dialUp.TotalBytesRecvd = 12605167;
  dialUp.TotalBytesXmit = 6183735;
}
