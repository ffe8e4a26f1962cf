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
// WParam's low word: 0 the window loses the activation, 1 or 2 it takes it (2: by a click).
constexpr uint32_t WM_ACTIVATE_MSG = 0x0006;
constexpr uint32_t WM_PAINT_MSG = 0x000F;
constexpr uint32_t WM_HOTKEY_MSG = 0x0312;
constexpr uint32_t WM_LBUTTONDOWN_MSG = 0x0201;
constexpr uint32_t WM_RBUTTONDOWN_MSG = 0x0204;
constexpr uint32_t WM_MBUTTONDOWN_MSG = 0x0207;

// The client coordinates packed into a mouse message's LParam (signed 16-bit each).
inline int MouseX(intptr_t lParam) { return static_cast<int16_t>(lParam & 0xFFFF); }
inline int MouseY(intptr_t lParam) { return static_cast<int16_t>((lParam >> 16) & 0xFFFF); }
inline intptr_t MousePoint(int x, int y) {
  return static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                               static_cast<uint16_t>(x));
}
constexpr uint32_t WM_NCDESTROY_MSG = 0x0082;

// The window now lies on a screen of another resolution: WParam holds the new DPI (the same
// in both halves), LParam points to the bounds the system suggests for it at that resolution.
constexpr uint32_t WM_DPICHANGED_MSG = 0x02E0;
struct SuggestedBounds {  // laid out as the system's RECT
  int32_t left, top, right, bottom;
};
inline int DpiOf(uintptr_t wParam) { return static_cast<int>(wParam & 0xFFFF); }

// Message box flags, as Windows defines them.
constexpr unsigned MB_OK_FLAG = 0x0000;
constexpr unsigned MB_ICONERROR_FLAG = 0x0010;
constexpr unsigned MB_ICONWARNING_FLAG = 0x0030;
