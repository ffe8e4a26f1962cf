/*
 * Turns mouse messages into single enter and leave messages for a sink. Track works out which side
 * of the client edge the pointer is on, and Report passes on only a change from the side last
 * told.
 */
#include "win32/pointer_tracking_win32.h"

#include <windowsx.h>

#include "framework/pointer.h"

namespace {
bool InClient(HWND hwnd, POINT p) {
  RECT r;
  // The right and bottom edges are outside: in a client 100 wide, x = 99 is in and x = 100 is not.
  GetClientRect(hwnd, &r);
  return PtInRect(&r, p) != FALSE;
}
}  // namespace

void PointerTracker::Report(bool inside, WindowSink* sink) {
  if (inside == inside_) return;
  inside_ = inside;
  TMessage message{inside ? CM_POINTERENTER_MSG : CM_POINTERLEAVE_MSG, 0, 0, 0};
  if (sink) sink->Dispatch(message);
}

void PointerTracker::Arm(HWND hwnd) {
  if (armed_) return;
  TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
  armed_ = TrackMouseEvent(&track) != FALSE;
}

void PointerTracker::Track(HWND hwnd, UINT msg, LPARAM lParam, WindowSink* sink) {
  switch (msg) {
    case WM_MOUSEMOVE: {
      // Signed coordinates: captured moves left of or above the window are negative.
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      bool inside = InClient(hwnd, p);
      if (inside) Arm(hwnd);
      Report(inside, sink);
      break;
    }
    case WM_MOUSELEAVE: {
      // Windows drops the request once it posts the leave, so the next move inside must arm again.
      armed_ = false;
      POINT p;
      GetCursorPos(&p);
      ScreenToClient(hwnd, &p);
      if (GetCapture() == hwnd && InClient(hwnd, p)) break;  // capture, not the pointer
      Report(false, sink);
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      SetCapture(hwnd);
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      if (GetCapture() == hwnd) ReleaseCapture();
      if (inside_) Arm(hwnd);  // capture may have used up the request
      break;
    default:
      break;
  }
}
