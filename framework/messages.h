#pragma once
// Window messages the framework and the program handle. The numbers are those of Windows, so
// that the Win32 backend passes them through unchanged and the headless backend can send the
// same ones.
#include <cstdint>

struct TMessage {
  uint32_t Msg = 0;
  uintptr_t WParam = 0;
  intptr_t LParam = 0;
  intptr_t Result = 0;
};

constexpr uint32_t WM_CLOSE_MSG = 0x0010;
constexpr uint32_t WM_QUERYENDSESSION_MSG = 0x0011;
constexpr uint32_t WM_ENDSESSION_MSG = 0x0016;
constexpr uint32_t WM_ERASEBKGND_MSG = 0x0014;
constexpr uint32_t WM_MOVE_MSG = 0x0003;
constexpr uint32_t WM_NCDESTROY_MSG = 0x0082;

// Message box flags, as Windows defines them.
constexpr unsigned MB_OK_FLAG = 0x0000;
constexpr unsigned MB_ICONERROR_FLAG = 0x0010;
constexpr unsigned MB_ICONWARNING_FLAG = 0x0030;
constexpr unsigned MB_ICONINFORMATION_FLAG = 0x0040;
