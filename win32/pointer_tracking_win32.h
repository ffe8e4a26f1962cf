#pragma once
// Reports the pointer coming over a control's window and leaving it, as Windows does not: the
// first mouse move inside arms TrackMouseEvent for the leave. While a button is held the
// window has the mouse captured and gets every move, inside or not, so leaving and coming back
// are told from the position then; a WM_MOUSELEAVE that capture brings about does not count.
// Also takes the capture on a button press and gives it back on the release, so that the
// control sees where the button came up.
#include <windows.h>

#include "framework/backend.h"

class PointerTracker {
 public:
  // Call with every message of the window before it is dispatched to the sink.
  void Track(HWND hwnd, UINT msg, LPARAM lParam, WindowSink* sink);

 private:
  void Arm(HWND hwnd);
  void Report(bool inside, WindowSink* sink);
  bool inside_ = false;
  bool armed_ = false;  // a leave notification is requested
};
