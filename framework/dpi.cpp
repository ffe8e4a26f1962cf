/*
 * Passes resolution and icon-size queries to the platform backend, so Application must exist
 * before any call.
 */
#include "framework/dpi.h"

#include "framework/application.h"

int ScreenDpi() { return Application->Platform().ScreenDpi(); }

int MonitorDpiAt(ScreenPoint point) { return Application->Platform().MonitorDpiAt(point); }

int SmallIconSize() { return Application->Platform().SmallIconSize(); }

// For -3 at 144, -((432 + 48) / 96) gives -5.
static_assert(ScaleForDpi(16, 96) == 16 && ScaleForDpi(16, 144) == 24 && ScaleForDpi(16, 120) == 20 &&
              ScaleForDpi(80, 144) == 120 && ScaleForDpi(75, 144) == 113 && ScaleForDpi(-3, 144) == -5);
