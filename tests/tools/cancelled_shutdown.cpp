// Plays a shutdown that is cancelled, as the system plays it when another program refuses or the
// user cancels: every top-level window whose class name starts with the given prefix is asked
// (WM_QUERYENDSESSION), then told that the session does not end (WM_ENDSESSION with FALSE).
// Usage: cancelled-shutdown.exe CLASS-PREFIX OUTPUT-FILE. Writes one line per window asked:
// its class name, a tab and its answer (1: it consents, 0: it refuses, "none": no answer).
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

struct Search {
  const wchar_t* prefix;
  std::vector<HWND> windows;
};

BOOL CALLBACK Collect(HWND window, LPARAM search) {
  auto* s = reinterpret_cast<Search*>(search);
  wchar_t name[256] = {};
  if (GetClassNameW(window, name, 256) && std::wcsncmp(name, s->prefix, std::wcslen(s->prefix)) == 0)
    s->windows.push_back(window);
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  Search search{argv[1], {}};
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&search));
  std::string report;
  for (HWND window : search.windows) {
    DWORD_PTR answer = 0;
    // A time-out, so that a hung program cannot hang the tests.
    const bool answered = SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG,
                                              5000, &answer) != 0;
    char name[256] = {};
    GetClassNameA(window, name, 256);
    report += std::string(name) + "\t" + (answered ? (answer ? "1" : "0") : "none") + "\n";
  }
  for (HWND window : search.windows)
    SendMessageTimeoutW(window, WM_ENDSESSION, FALSE, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
  FILE* out = _wfopen(argv[2], L"wb");
  if (!out) return 1;
  std::fwrite(report.data(), 1, report.size(), out);
  std::fclose(out);
  return search.windows.empty() ? 1 : 0;
}
