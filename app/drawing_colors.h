#pragma once
// The colours the tray figure and the pop-up meter are drawn in: those the settings file chose,
// or, while a high-contrast theme is on, the theme's window text on its window colour. The tray
// figure may instead follow the taskbar: no background of its own, white on a dark taskbar and
// black on a light one.
#include <optional>

#include "framework/backend.h"
#include "framework/conversions.h"

// As the settings file has them when it names none.
struct TDrawingColors {
  TColor trayFont = clBlack, trayBack = clSilver;
  TColor meterFont = clBlack, meterBack = static_cast<TColor>(0x00FF8000);
  // Chosen: the tray figure follows the taskbar. Drawn: the figure has no background.
  bool trayOnTaskbar = false;
  bool operator==(const TDrawingColors&) const = default;
};

TDrawingColors ColorsToDraw(const TDrawingColors& chosen,
                            const std::optional<HighContrastTheme>& contrast, bool lightTaskbar);
