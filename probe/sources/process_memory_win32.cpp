// The processes' working sets and the system cache on Windows, without administrator rights:
// every process is opened for limited query only (Vista and later), which a standard user is
// granted on their own programs. The process list, the memory counters and the performance
// information live in kernel32 as K32… from Windows 7 and in psapi.dll before; both are bound
// at run time, so that the exe imports nothing beyond the system's core DLLs. The counters are
// as wide as this exe's pointers: what the 32-bit exe on 64-bit Windows reads of a 64-bit
// program is not kept (probe/sources/process_reading.h).
#include <windows.h>
#include <psapi.h>

#include <memory>
#include <vector>

#include "probe/sources/process_memory.h"
#include "probe/sources/process_reading.h"
#include "framework/utf16_text.h"

namespace {
using EnumProcessesFn = BOOL(WINAPI*)(DWORD*, DWORD, DWORD*);
using GetProcessMemoryInfoFn = BOOL(WINAPI*)(HANDLE, PPROCESS_MEMORY_COUNTERS, DWORD);
using GetPerformanceInfoFn = BOOL(WINAPI*)(PPERFORMANCE_INFORMATION, DWORD);

template <class F>
F As(FARPROC function) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(function));
}

// The file name after the last backslash of a full image path.
std::string FileNameOf(const wchar_t* path, DWORD length) {
  DWORD start = length;
  while (start > 0 && path[start - 1] != L'\\' && path[start - 1] != L'/') --start;
  return Utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(path) + start,
                                     reinterpret_cast<const char16_t*>(path) + length));
}

// The user that owns the process's token; empty when it cannot be read.
std::vector<BYTE> TokenUserOf(HANDLE process) {
  std::vector<BYTE> user;
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return user;
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  if (size > 0) {
    user.resize(size);
    if (!GetTokenInformation(token, TokenUser, user.data(), size, &size)) user.clear();
  }
  CloseHandle(token);
  return user;
}

PSID SidOf(std::vector<BYTE>& tokenUser) {
  return tokenUser.empty() ? nullptr : reinterpret_cast<TOKEN_USER*>(tokenUser.data())->User.Sid;
}

class Win32ProcessMemorySource : public ProcessMemorySource {
 public:
  Win32ProcessMemorySource() {
    HMODULE kernel = GetModuleHandleW(L"kernel32");
    enumProcesses_ = As<EnumProcessesFn>(GetProcAddress(kernel, "K32EnumProcesses"));
    memoryInfo_ = As<GetProcessMemoryInfoFn>(GetProcAddress(kernel, "K32GetProcessMemoryInfo"));
    performanceInfo_ = As<GetPerformanceInfoFn>(GetProcAddress(kernel, "K32GetPerformanceInfo"));
    if (!enumProcesses_ || !memoryInfo_ || !performanceInfo_) psapi_ = LoadLibraryW(L"psapi.dll");  // Vista
    if (psapi_) {
      if (!enumProcesses_) enumProcesses_ = As<EnumProcessesFn>(GetProcAddress(psapi_, "EnumProcesses"));
      if (!memoryInfo_) memoryInfo_ = As<GetProcessMemoryInfoFn>(GetProcAddress(psapi_, "GetProcessMemoryInfo"));
      if (!performanceInfo_)
        performanceInfo_ = As<GetPerformanceInfoFn>(GetProcAddress(psapi_, "GetPerformanceInfo"));
    }
    ownUser_ = TokenUserOf(GetCurrentProcess());
    BOOL wow64 = FALSE;
    // Unknown counts as 64-bit Windows: no reading through a narrow counter is then trusted but
    // those of 32-bit processes, which it cannot tell either.
    underWow64_ = !IsWow64Process(GetCurrentProcess(), &wow64) || wow64;
  }
  ~Win32ProcessMemorySource() override {
    if (psapi_) FreeLibrary(psapi_);
  }

  ProcessTable ReadProcesses() override {
    ProcessTable table;
    if (!enumProcesses_ || !memoryInfo_) return table;
    // The list does not say how long it is: a full buffer may have been cut, so it grows.
    std::vector<DWORD> ids(1024);
    DWORD bytes = 0;
    for (;;) {
      const DWORD size = static_cast<DWORD>(ids.size() * sizeof(DWORD));
      if (!enumProcesses_(ids.data(), size, &bytes)) return table;
      if (bytes < size || ids.size() >= 65536) break;
      ids.resize(ids.size() * 2);
    }
    ids.resize(bytes / sizeof(DWORD));
    table.listed = true;
    table.processes.reserve(ids.size());
    const DWORD self = GetCurrentProcessId();
    for (DWORD id : ids) {
      // The idle process has no working set of its own; this one's is the run's own memory.
      if (id == 0 || id == self) continue;
      ReadOne(id, table);
    }
    return table;
  }

  std::optional<uint64_t> SystemCacheBytes() override {
    if (!performanceInfo_) return std::nullopt;
    PERFORMANCE_INFORMATION info{};
    info.cb = sizeof info;
    // The system working set alone is never empty on Windows: a cache of nothing is a figure
    // the system did not fill in (Wine leaves it 0), not one to show.
    if (!performanceInfo_(&info, sizeof info) || info.SystemCache == 0) return std::nullopt;
    return static_cast<uint64_t>(info.SystemCache) * info.PageSize;
  }

 private:
  void ReadOne(DWORD id, ProcessTable& table) {
    ProcessAnswer answer;
    answer.memory.id = id;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (!process) {  // another user's, a protected one, or ended since the list was made
      AddAnswer(answer, table);
      return;
    }
    struct Closer {
      HANDLE h;
      ~Closer() { CloseHandle(h); }
    } closer{process};
    answer.kind = Answer(process, answer);
    AddAnswer(answer, table);
  }

  ProcessAnswer::Kind Answer(HANDLE process, ProcessAnswer& answer) {
    // Another user's programs (visible to an administrator) are counted and nothing more; one
    // whose owner cannot be told is not taken for this user's.
    std::vector<BYTE> user = TokenUserOf(process);
    if (!SidOf(user) || !SidOf(ownUser_)) return ProcessAnswer::Kind::OwnerUnknown;
    if (!EqualSid(SidOf(user), SidOf(ownUser_))) return ProcessAnswer::Kind::OtherUser;
    FILETIME created, exited, kernel, userTime;
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    wchar_t path[MAX_PATH * 2];
    DWORD length = static_cast<DWORD>(std::size(path));
    if (!GetProcessTimes(process, &created, &exited, &kernel, &userTime) ||
        !memoryInfo_(process, &counters, sizeof counters) ||
        !QueryFullProcessImageNameW(process, 0, path, &length))
      return ProcessAnswer::Kind::Refused;
    answer.memory.started = (static_cast<uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    answer.memory.name = FileNameOf(path, length);
    answer.memory.workingSet = counters.WorkingSetSize;
    answer.narrowCounter = sizeof counters.WorkingSetSize < sizeof(uint64_t);
    answer.thirtyTwoBitProcess = ThirtyTwoBit(process);
    return ProcessAnswer::Kind::Read;
  }

  // On 32-bit Windows every process is; on 64-bit Windows those that run under WOW64 as this
  // one does.
  bool ThirtyTwoBit(HANDLE process) const {
    if (!underWow64_) return sizeof(void*) == 4;
    BOOL wow64 = FALSE;
    return IsWow64Process(process, &wow64) && wow64;
  }

  EnumProcessesFn enumProcesses_ = nullptr;
  GetProcessMemoryInfoFn memoryInfo_ = nullptr;
  GetPerformanceInfoFn performanceInfo_ = nullptr;
  HMODULE psapi_ = nullptr;
  std::vector<BYTE> ownUser_;
  bool underWow64_ = false;
};
}  // namespace

std::shared_ptr<ProcessMemorySource> DefaultProcessMemorySource() {
  return std::make_shared<Win32ProcessMemorySource>();
}
