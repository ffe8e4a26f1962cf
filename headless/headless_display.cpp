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

// Modelled on the Japanese system font that a Latin face name falls back to: every digit and
// Latin character half as wide as the font is high (rounded up), and a bold font, made bolder
// by the system, one pixel wider per character.
int HeadlessBackend::TextWidth(const std::string& text, const FontSpec& font) {
  const int height = PixelHeight(font);
  int characters = 0;
  for (unsigned char byte : text) characters += (byte & 0xC0) != 0x80;  // UTF-8 lead bytes
  return characters * ((height + 1) / 2 + (font.bold ? 1 : 0));
}
