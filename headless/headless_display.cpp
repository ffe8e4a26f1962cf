// The headless backend's display: a resolution and small-icon size that tests set, and a
// model of text widths.
#include "headless/headless_backend.h"

#include "framework/dpi.h"

void HeadlessBackend::ChangeDisplay(int dpi, int smallIconSize) {
  dpi_ = dpi;
  smallIcon_ = smallIconSize;
  if (displayChanged_) displayChanged_();
}

int HeadlessBackend::PixelHeight(const FontSpec& font) const {
  return font.height > 0 ? font.height : PointsToPixels(font.size, dpi_);
}

int HeadlessBackend::TextWidth(const std::string& text, const FontSpec& font) {
  const int height = PixelHeight(font);
  int characters = 0;
  for (unsigned char byte : text) characters += (byte & 0xC0) != 0x80;  // UTF-8 lead bytes
  return characters * ((height + 1) / 2);
}
