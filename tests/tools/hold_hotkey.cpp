// Holds one hotkey, as another program on a user's desktop might, so that the end-to-end tests can
// see what Velmora does with a key it cannot have. Usage: hold-hotkey.exe MODIFIERS VIRTUAL-KEY
// (the numbers RegisterHotKey takes, such as 3 0x57 for Ctrl+Alt+W). Writes "held" or "refused"
// to the file named by the third argument, then waits until it is ended.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) return 2;
  const UINT modifiers = static_cast<UINT>(std::wcstoul(argv[1], nullptr, 0));
  const UINT key = static_cast<UINT>(std::wcstoul(argv[2], nullptr, 0));
  const bool held = RegisterHotKey(nullptr, 1, modifiers, key) != 0;
  if (FILE* report = _wfopen(argv[3], L"w")) {
    std::fputs(held ? "held\n" : "refused\n", report);
    std::fclose(report);
  }
  if (!held) return 1;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
  }
  return 0;
}
