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

TrayText TrayGeometry::Figure(int32_t number, int posX, int posY) const {
  const std::string text = TrayFigureText(number);
  const std::vector<GlyphStyle> styles = TrayGlyphStyles(size_);
  for (const GlyphStyle& style : styles) {
    const int width = TrayTextWidth(text, style);
    if (width <= size_) return {text, (size_ - width) / 2 + Scale(posX), Top(style) + Scale(posY), style};
  }
  return {text, Scale(posX), Top(styles.back()) + Scale(posY), styles.back()};
}

TrayText TrayGeometry::Banner(const std::string& text, int left16) const {
  const GlyphStyle widest = TrayGlyphStyles(size_).front();
  return {text, Scale(left16), Top(widest), widest};
}
