// Runs a program where nobody can see it, as the task scheduler runs a task while nobody is
// logged on: in a window station of its own (any but the interactive one is invisible), so that
// the end-to-end tests can see what Velmora does with nobody there.
// Usage: run-unseen.exe SECONDS PROGRAM [ARGUMENT]. Waits at most SECONDS for it to end and
// returns its exit code; 1000 when it was still running (it is then ended), 1001 when it could
// not be started.
#include <windows.h>

#include <cwchar>
#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc < 3 || argc > 4) return 2;
  const DWORD seconds = static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10));
  HWINSTA station = CreateWindowStationW(L"VelmoraUnseen", 0, WINSTA_ALL_ACCESS, nullptr);
  if (!station) return 1001;
  HWINSTA own = GetProcessWindowStation();
  if (!SetProcessWindowStation(station)) return 1001;
  HDESK desktop = CreateDesktopW(L"Default", nullptr, nullptr, 0, GENERIC_ALL, nullptr);
  SetProcessWindowStation(own);
  if (!desktop) return 1001;

  std::wstring command = L"\"" + std::wstring(argv[2]) + L"\"";
  if (argc == 4) command += L" " + std::wstring(argv[3]);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  wchar_t where[] = L"VelmoraUnseen\\Default";
  startup.lpDesktop = where;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return 1001;
  DWORD code = 1000;
  if (WaitForSingleObject(process.hProcess, seconds * 1000) == WAIT_OBJECT_0)
    GetExitCodeProcess(process.hProcess, &code);
  else
    TerminateProcess(process.hProcess, 1000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}
