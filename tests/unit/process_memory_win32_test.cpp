// The Windows reading for real (under Wine in the test run): a program this process starts is
// listed by its image name with a working set and a start time, and is gone once it has ended;
// this process is never listed; the system cache is read from the performance information.
#include <windows.h>

#include <gtest/gtest.h>

#include "probe/sources/process_memory.h"

namespace {

const ProcessMemory* Listed(const ProcessTable& table, DWORD id) {
  for (const ProcessMemory& p : table.processes)
    if (p.id == id) return &p;
  return nullptr;
}

TEST(ProcessMemoryWin32, ListsAStartedProgramUntilItEnds) {
  wchar_t command[] = L"cmd.exe /c pause";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION child{};
  ASSERT_TRUE(CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW | CREATE_NEW_CONSOLE,
                             nullptr, nullptr, &startup, &child));
  WaitForInputIdle(child.hProcess, 5000);

  auto source = DefaultProcessMemorySource();
  const ProcessTable running = source->ReadProcesses();
  ASSERT_TRUE(running.listed);
  EXPECT_EQ(Listed(running, GetCurrentProcessId()), nullptr) << "this process's memory is the run's own";
  const ProcessMemory* listed = Listed(running, child.dwProcessId);
  ASSERT_NE(listed, nullptr);
  EXPECT_EQ(listed->name, "cmd.exe");
  EXPECT_GT(listed->workingSet, 0u);
  EXPECT_GT(listed->started, 0u);
  for (const ProcessMemory& p : running.processes) EXPECT_FALSE(p.name.empty()) << p.id;

  TerminateProcess(child.hProcess, 0);
  WaitForSingleObject(child.hProcess, 5000);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  EXPECT_EQ(Listed(source->ReadProcesses(), child.dwProcessId), nullptr);
}

bool UnderWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

TEST(ProcessMemoryWin32, ReadsTheSystemCacheWhereTheSystemGivesIt) {
  // The standby list and the system working set, in bytes: Windows always has some. Wine's
  // performance information leaves the figure 0, which is not shown as a cache of nothing.
  const auto cache = DefaultProcessMemorySource()->SystemCacheBytes();
  if (UnderWine()) {
    EXPECT_FALSE(cache.has_value());
    return;
  }
  ASSERT_TRUE(cache.has_value());
  EXPECT_GT(*cache, 0u);
}

}  // namespace
