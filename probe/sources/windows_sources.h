#pragma once
// The Windows sources. Everything is bound at run time, so that the program starts on either
// family and in the 64-bit build, where the 9x path does not exist.
#include <functional>
#include <memory>

#include "probe/sources/sources.h"

#ifdef _WIN32
// GetVersionEx's platform identifier, asked at every call; the 64-bit build is always NT.
std::shared_ptr<FamilySource> NewWindowsFamilySource();
// The calls the NT CPU source makes: NtQuerySystemInformation of "ntdll", and the count of
// every processor group's processors (kernel32 from Windows 7; null before).
using NtQuerySystemInformationFn = long(__stdcall*)(unsigned long infoClass, void* buffer,
                                                    unsigned long length, unsigned long* returned);
using GetActiveProcessorCountFn = unsigned long(__stdcall*)(unsigned short group);
constexpr unsigned short kAllProcessorGroups = 0xFFFF;
struct NtCpuCalls {
  NtQuerySystemInformationFn query = nullptr;
  GetActiveProcessorCountFn activeProcessorCount = nullptr;
};
// Classes 0 (processors, when the count of every group is not to be had), 2 (idle time) and 3
// (time). `bind` gives the calls in place of the system's (for tests).
std::shared_ptr<CpuTimesSource> NewNtCpuTimesSource(std::function<NtCpuCalls()> bind = {});
// HKEY_DYN_DATA. That root exists only on the 9x family; on NT nothing opens.
std::shared_ptr<DynDataSource> NewDynDataSource(std::shared_ptr<FamilySource> family);
// The 16-bit kernel's exports 35, 36, 37 and "QT_Thunk" (32-bit build only; the 64-bit build
// gets a kernel on which the user module never loads).
std::shared_ptr<Kernel16Api> NewKernel16Api();
#endif
