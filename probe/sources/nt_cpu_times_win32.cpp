#include <windows.h>

#include <cstddef>
#include <cstring>

#include "framework/exceptions.h"
#include "probe/sources/windows_sources.h"

namespace {
using NtQuerySystemInformationFn = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);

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

class NtCpuTimesSource : public CpuTimesSource {
 public:
  ~NtCpuTimesSource() override { Close(); }

  void Open() override {
    if (!module_) module_ = LoadLibraryA("ntdll");
    query_ = module_ ? reinterpret_cast<NtQuerySystemInformationFn>(reinterpret_cast<void*>(
                           GetProcAddress(module_, "NtQuerySystemInformation")))
                     : nullptr;
    if (!query_) throw Exception("Faild to call ntdll.DLL");
    alignas(8) unsigned char basic[kBasicLength] = {};
    if (query_(0, basic, kBasicLength, nullptr) != 0) throw Exception("Error");
    processors_ = basic[kProcessorsOffset];
  }

  void Close() override {
    query_ = nullptr;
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
  HMODULE module_ = nullptr;
  NtQuerySystemInformationFn query_ = nullptr;
  int processors_ = 1;
};
}  // namespace

std::shared_ptr<CpuTimesSource> NewNtCpuTimesSource() {
  return std::make_shared<NtCpuTimesSource>();
}
