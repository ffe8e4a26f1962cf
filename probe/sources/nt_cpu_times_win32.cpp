#include <windows.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <utility>

#include "framework/exceptions.h"
#include "probe/sources/windows_sources.h"

namespace {
// Class 0 holds pointer-sized members before the processor count, so its size and that
// count's offset follow the process: 44 and 40 in a 32-bit process, 64 and 56 in a 64-bit one
// (a 64-bit system refuses a 44-byte buffer there). Classes 2 and 3 hold no pointers: 312 and
// 32 bytes in both, with the idle time at 0 and the current time at 8.
struct BasicInformation {
  BYTE reserved[24];
  void* pointers[4];
  BYTE numberOfProcessors;
};
constexpr ULONG kBasicLength = sizeof(BasicInformation);
constexpr size_t kProcessorsOffset = offsetof(BasicInformation, numberOfProcessors);
#ifdef _WIN64
static_assert(kBasicLength == 64 && kProcessorsOffset == 56);
#else
static_assert(kBasicLength == 44 && kProcessorsOffset == 40);
#endif
constexpr ULONG kPerformanceLength = 312;
constexpr size_t kIdleTimeOffset = 0;
constexpr ULONG kTimeOfDayLength = 32;
constexpr size_t kCurrentTimeOffset = 8;

int64_t ReadInt64(const unsigned char* buffer, size_t offset) {
  int64_t value;
  std::memcpy(&value, buffer + offset, sizeof value);
  return value;
}

// The system's own calls, bound at run time.
NtCpuCalls SystemCalls(HMODULE ntdll) {
  NtCpuCalls calls;
  if (ntdll)
    calls.query = reinterpret_cast<NtQuerySystemInformationFn>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQuerySystemInformation")));
  // From Windows 7; Vista has one processor group only.
  if (HMODULE kernel = GetModuleHandleA("kernel32"))
    calls.activeProcessorCount = reinterpret_cast<GetActiveProcessorCountFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "GetActiveProcessorCount")));
  return calls;
}

class NtCpuTimesSource : public CpuTimesSource {
 public:
  explicit NtCpuTimesSource(std::function<NtCpuCalls()> bind) : bind_(std::move(bind)) {}
  ~NtCpuTimesSource() override { Close(); }

  void Open() override {
    if (bind_) {
      calls_ = bind_();
    } else {
      if (!module_) module_ = LoadLibraryA("ntdll");
      calls_ = SystemCalls(module_);
    }
    query_ = calls_.query;
    if (!query_) throw Exception("Faild to call ntdll.DLL");
    alignas(8) unsigned char basic[kBasicLength] = {};
    if (query_(0, basic, kBasicLength, nullptr) != 0) throw Exception("Error");
    // Class 0 counts the processors of this process's group only (at most 64), while the idle
    // time of class 2 is the idle process's, whose threads run on every processor of every
    // group: on a machine of more groups the idle share would pass 100 % and the usage read
    // below zero. Every group is counted where the system can.
    processors_ = basic[kProcessorsOffset];
    if (calls_.activeProcessorCount) {
      const DWORD all = calls_.activeProcessorCount(kAllProcessorGroups);
      if (all > 0) processors_ = static_cast<int>(all);
    }
  }

  void Close() override {
    query_ = nullptr;
    calls_ = {};
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
  }

  int ProcessorCount() override { return processors_; }

  CpuTimes Sample() override {
    if (!query_) throw Exception("Error");
    alignas(8) unsigned char timeOfDay[kTimeOfDayLength];
    if (query_(3, timeOfDay, kTimeOfDayLength, nullptr) != 0) throw Exception("Error");
    alignas(8) unsigned char performance[kPerformanceLength];
    if (query_(2, performance, kPerformanceLength, nullptr) != 0) throw Exception("Error");
    CpuTimes times;
    times.idleTime = ReadInt64(performance, kIdleTimeOffset);
    times.systemTime = ReadInt64(timeOfDay, kCurrentTimeOffset);
    return times;
  }

 private:
  std::function<NtCpuCalls()> bind_;
  NtCpuCalls calls_;
  HMODULE module_ = nullptr;
  NtQuerySystemInformationFn query_ = nullptr;
  int processors_ = 1;
};
}  // namespace

std::shared_ptr<CpuTimesSource> NewNtCpuTimesSource(std::function<NtCpuCalls()> bind) {
  return std::make_shared<NtCpuTimesSource>(std::move(bind));
}
