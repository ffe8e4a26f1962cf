#include "app/tray_geometry.h"

#include "framework/conversions.h"
#include "framework/dpi.h"

std::string TrayFigureText(int32_t number) {
  if (number < 1000) return IntToStr(number);
  int64_t value = number;  // in the unit below the one tried
  for (const char* unit : {"G", "T"}) {
    const int64_t tenths = value * 10 / 1024;
    if (tenths < 100) return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + unit;
    value /= 1024;
    if (value < 1000 || *unit == 'T') return std::to_string(value) + unit;
  }
  return {};  // not reached: the terabyte step always answers
}

TrayGeometry::TrayGeometry(int pictureSize) : size_(pictureSize > 0 ? pictureSize : 16) {}

// A 16 × 16 picture is what a 96-DPI screen shows, so size / 16 is the resolution / 96.
int TrayGeometry::Scale(int length16) const { return ScaleForDpi(length16, size_ * 6); }

TrayText TrayGeometry::Figure(int32_t number, int posX, int posY, const TrayTextWidth& width) const {
  // Three digits never fit the 10-point places, and in many fonts not even in 9 points from the
  // left edge: they are sized to the picture like the figures in another unit.
  if (number >= 100) return FitFigure(TrayFigureText(number), posX, posY, width);
  const std::string text = IntToStr(number);
  const int height = FigureFontHeight();
  const int left16 = number >= 10 ? 1 : 4;  // negatives too
  const int w = width(text, height, true);
  if (w > size_) return FitFigure(text, posX, posY, width);
  // The places were chosen for narrower digits than many fonts have (bold ones especially):
  // such a figure keeps its font and ends at the right edge rather than losing a digit there.
  const int x = Scale(left16) + w <= size_ ? Scale(left16 + posX) : size_ - w + Scale(posX);
  return {text, x, Scale(1 + posY), 10, height, true};
}

TrayText TrayGeometry::FitFigure(const std::string& text, int posX, int posY,
                                 const TrayTextWidth& width) const {
  const int foot = Scale(posY + 2) + SmallFontHeight();
  const int smallest = Scale(7);
  int height = SmallFontHeight();
  int w = width(text, height, false);
  while (w > size_ && height > smallest) w = width(text, --height, false);
  const int left = w <= size_ ? (size_ - w) / 2 : 0;
  return {text, left + Scale(posX), foot - height, 9, height, false};
}

TrayText TrayGeometry::Banner(const std::string& text, int left16) const {
  return {text, Scale(left16), Scale(1), 10, FigureFontHeight(), true};
}
