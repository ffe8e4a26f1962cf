#pragma once
// The tray picture's own pixel font. The figure is drawn from these glyphs as filled rectangles,
// not from a system font: a system font differs between Windows versions and languages, and
// the face the picture once asked for is a bitmap font on Windows, which has no size small
// enough for three digits in 16 pixels and cuts the glyphs it cannot shrink. These glyphs give
// the same pixels on every system.
//
// A style is a design on the pixel grid for one picture size: digits `width` wide and `height`
// high, upright strokes `stem` and crossbars `bar` thick, `gap` blank columns between glyphs.
// Each size has a few styles, widest (and boldest) first; the strokes grow with the size.
#include <string>
#include <vector>

struct GlyphStyle {
  int height = 10, width = 5, stem = 2, bar = 2, gap = 1;
  bool operator==(const GlyphStyle&) const = default;
};

// A filled rectangle, (left, top)–(right, bottom), right and bottom excluded.
struct InkRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const InkRect&) const = default;
};

// The styles for a square picture of this many pixels, widest first.
std::vector<GlyphStyle> TrayGlyphStyles(int pictureSize);

// Whether the font has a glyph of its own for the character (a UTF-8 code point); others are
// drawn as an empty box.
bool HasTrayGlyph(char32_t character);

// The width in pixels of a UTF-8 text in the style: its glyphs and the gaps between them.
int TrayTextWidth(const std::string& text, const GlyphStyle& style);

// The rectangles that draw the text with its top-left corner at (x, y).
std::vector<InkRect> TrayTextInk(const std::string& text, const GlyphStyle& style, int x, int y);
