#pragma once
// Where the "last run" window's texts stand, worked out from the texts themselves in the dialog
// font as the settings dialog's rows are (settings/setting_layout.h): each column as wide as its
// widest text, the window as wide as its widest line. At 96 DPI.
#include <string>
#include <vector>

#include "app/last_run_text.h"
#include "framework/std_controls.h"
#include "settings/setting_layout.h"

struct PlacedText {
  std::string text;
  TBounds bounds;
};

struct LastRunLayout {
  std::vector<PlacedText> texts;
  TBounds close;  // the button
  int width = 0, height = 0;  // the client area
};

LastRunLayout PlanLastRunLayout(const LastRunView& view, const TextMeasure& measure);
