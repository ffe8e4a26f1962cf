// The baseline of the idle-cost figure: a program that does nothing but wait in a message loop
// with one hidden window, as a resident program does at the least. scripts/idle_cost.py runs it
// beside Velmora.exe and compares the CPU time both use.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof cls;
  cls.lpfnWndProc = DefWindowProcW;
  cls.hInstance = instance;
  cls.lpszClassName = L"IdleMessageLoop";
  if (!RegisterClassExW(&cls)) return 1;
  HWND window = CreateWindowExW(0, cls.lpszClassName, L"IdleMessageLoop", WS_POPUP, 0, 0, 0, 0,
                                nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}
