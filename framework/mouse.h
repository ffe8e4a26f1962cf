#pragma once
// Mouse buttons and the handler of a button press, shared by the tray icon and windows.
#include <cstdint>
#include <functional>

#include "framework/backend.h"
#include "framework/component.h"

enum class TMouseButton { Left, Right, Middle };
// x, y: where the press happened (screen coordinates for the tray icon, client coordinates of
// the form for a window).
using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, int x, int y)>;

// Where the mouse pointer is, in screen coordinates.
ScreenPoint CursorPos();
// The primary screen's full size in pixels.
ScreenPoint ScreenSize();
// The longest time between the two clicks of a double click, in milliseconds.
uint32_t DoubleClickTime();
