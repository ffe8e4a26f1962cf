// The work area of the monitor under a point.
#include "win32/win32_backend.h"

Backend::ScreenRect Win32Backend::WorkAreaAt(ScreenPoint point) {
  MONITORINFO info{};
  // GetMonitorInfoW fails unless the size is filled in first.
  info.cbSize = sizeof info;
  HMONITOR monitor = MonitorFromPoint(POINT{point.x, point.y}, MONITOR_DEFAULTTONEAREST);
  if (!monitor || !GetMonitorInfoW(monitor, &info)) {
    // The primary monitor's full size stands in unless SPI_GETWORKAREA overwrites it with the area
    // the taskbar leaves free.
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return {work.left, work.top, work.right, work.bottom};
  }
  return {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
}
