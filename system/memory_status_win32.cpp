/*
 * Fills one status record from the system's memory counters, preferring the extended query looked
 * up at run time and falling back to the older call when that is absent or fails. The lookup runs
 * once, at the first query, and its result, null included, is kept for later ones.
 */
#include <windows.h>

#include "system/memory_status.h"

namespace {
using GlobalMemoryStatusExFn = BOOL(WINAPI*)(LPMEMORYSTATUSEX);

// Bound at run time: Windows 95/98/Me and NT 4 lack GlobalMemoryStatusEx.
GlobalMemoryStatusExFn FindGlobalMemoryStatusEx() {
  // kernel32 is loaded in every Win32 process, so this handle is only borrowed and needs no
  // FreeLibrary.
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (!kernel) return nullptr;
  return reinterpret_cast<GlobalMemoryStatusExFn>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "GlobalMemoryStatusEx")));
}
}  // namespace

SystemMemoryStatus QuerySystemMemoryStatus() {
  SystemMemoryStatus status;
  static const GlobalMemoryStatusExFn statusEx = FindGlobalMemoryStatusEx();
  if (statusEx) {
    MEMORYSTATUSEX ex{};
    // The call fails unless the structure's size is set beforehand.
    ex.dwLength = sizeof ex;
    if (statusEx(&ex)) {
      status.memoryLoad = ex.dwMemoryLoad;
      status.totalPhys = ex.ullTotalPhys;
      status.availPhys = ex.ullAvailPhys;
      status.totalPageFile = ex.ullTotalPageFile;
      status.availPageFile = ex.ullAvailPageFile;
      status.totalVirtual = ex.ullTotalVirtual;
      status.availVirtual = ex.ullAvailVirtual;
      return status;
    }
  }
  MEMORYSTATUS ms{};
  ms.dwLength = sizeof ms;
  GlobalMemoryStatus(&ms);
  status.memoryLoad = ms.dwMemoryLoad;
  status.totalPhys = ms.dwTotalPhys;
  status.availPhys = ms.dwAvailPhys;
  status.totalPageFile = ms.dwTotalPageFile;
  status.availPageFile = ms.dwAvailPageFile;
  status.totalVirtual = ms.dwTotalVirtual;
  status.availVirtual = ms.dwAvailVirtual;
  return status;
}
