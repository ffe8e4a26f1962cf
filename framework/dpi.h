#pragma once
// Sizes are given at 96 DPI (100 %) and scaled to the screen's resolution, so that windows and
// pictures keep their proportions at 125 %, 150 % and 200 %.

#include "framework/backend.h"

// The screen's resolution as the backend reports it (96 at 100 %): the system's, at which the
// program started.
int ScreenDpi();

// The resolution of the monitor that holds the point (or of the nearest one); each monitor may
// have its own scale. The screen's where the system knows no other.
int MonitorDpiAt(ScreenPoint point);

// value96 at the given resolution, rounded to the nearest pixel (halves away from zero).
constexpr int ScaleForDpi(int value96, int dpi) {
  long long scaled = static_cast<long long>(value96) * dpi;
  return static_cast<int>(scaled >= 0 ? (scaled + 48) / 96 : -((-scaled + 48) / 96));
}

// A font size in points as a height in pixels at the given resolution, rounded to the nearest.
constexpr int PointsToPixels(int points, int dpi) { return (points * dpi + 36) / 72; }

// value96 at the screen's resolution.
inline int ScaleToScreen(int value96) { return ScaleForDpi(value96, ScreenDpi()); }

// The size in pixels at which the shell shows a notification-area picture (16 at 96 DPI).
int SmallIconSize();
