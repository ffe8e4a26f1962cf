#pragma once
// Pointer messages a control receives. The button messages are Windows' own; the position in
// LParam is x in the low 16 bits and y in the high 16 bits, signed, in the control's client
// pixels. The backend also reports the pointer coming over the control and leaving it, which
// Windows itself does not send as such (the Win32 backend tracks it).
#include <cstdint>

#include <functional>

#include "framework/component.h"
#include "framework/control_messages.h"
#include "framework/messages.h"
#include "framework/mouse.h"

constexpr uint32_t WM_MOUSEMOVE_MSG = 0x0200;
constexpr uint32_t WM_RBUTTONUP_MSG = 0x0205;
constexpr uint32_t WM_MBUTTONUP_MSG = 0x0208;
constexpr uint32_t CM_POINTERENTER_MSG = 0x8000 + 0x300;  // in the WM_APP range
constexpr uint32_t CM_POINTERLEAVE_MSG = 0x8000 + 0x301;

// The pointer's shape over a control.
enum class TCursor { Default, HandPoint };
