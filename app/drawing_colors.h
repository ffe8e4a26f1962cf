#pragma once
// The colours the tray figure and the pop-up meter are drawn in: those the settings file chose,
// or, while a high-contrast theme is on, the theme's window text on its window colour.
#include <optional>

#include "framework/backend.h"
#include "framework/conversions.h"

// As the settings file has them when it names none.
struct TDrawingColors {
  TColor trayFont = clBlack, trayBack = clSilver;
  TColor meterFont = clBlack, meterBack = static_cast<TColor>(0x00FF8000);
};

TDrawingColors ColorsToDraw(const TDrawingColors& chosen,
                            const std::optional<HighContrastTheme>& contrast);
