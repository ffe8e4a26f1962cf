// Forced into every portable file of the subsystems (files whose names carry no "_win32" or
// "_linux"): the Windows API's own names are poisoned, so that a Windows header, or a Windows
// function declared by hand, fails the compile of such a file. Names that were defined before
// (the system headers a file needs are never Windows ones) stay usable.
#pragma once
#pragma GCC poison HWND HDC HINSTANCE HMODULE HANDLE HBITMAP HICON HMENU HFONT HBRUSH HGDIOBJ HKEY
#pragma GCC poison LPARAM WPARAM LRESULT DWORD WINAPI CALLBACK APIENTRY WINBOOL
#pragma GCC poison MessageBoxW MessageBoxA MessageBeep SendMessageW PostMessageW CreateWindowExW
#pragma GCC poison GetDC ReleaseDC DeleteObject GlobalMemoryStatusEx VirtualAlloc
#pragma GCC poison Shell_NotifyIconW ShellExecuteW GetModuleHandleW LoadLibraryW GetProcAddress
