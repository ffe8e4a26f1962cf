#include "app/tray_glyphs.h"

#include <algorithm>
#include <string_view>

namespace {

// One glyph: its advance width (without the gap) and its rectangles from its top-left corner.
struct Glyph {
  int width = 0;
  std::vector<InkRect> ink;
};

// The glyphs are drawn from a few strokes on the style's grid: w × h, upright strokes s wide,
// crossbars b high, the middle bar at m (the upper counter one pixel lower than the lower one
// when they cannot be equal). A corner left out (r, one pixel) rounds a bowl.
class GlyphMaker {
 public:
  explicit GlyphMaker(const GlyphStyle& style)
      : w(style.width), h(style.height), s(style.stem), b(style.bar), m((h - b) / 2),
        r(w >= 4 ? 1 : 0) {}

  Glyph Make(char32_t c) const {
    switch (c) {
      case '0': return {w, {Top(r, r), Bottom(r, r), Left(r, h - r), Right(r, h - r)}};
      case '1': {
        const int flag = std::max(1, s - 1), flagTop = (b + 1) / 2;
        return {s + flag, {{flag, 0, flag + s, h}, {0, flagTop, flag, flagTop + b}}};
      }
      case '2':
        return {w, {Top(0, r), Right(r, m), Middle(r, r), {0, m + b, s, h - b}, Bottom(0, 0)}};
      case '3':
        return {w, {Top(0, r), Right(r, m), {std::max(1, w / 3), m, w - r, m + b},
                    Right(m + b, h - r), Bottom(0, r)}};
      case '4': return {w, {Left(0, m + b), Middle(0, 0), Right(0, h)}};
      case '5':
        return {w, {Top(0, 0), Left(0, m), Middle(0, r), Right(m + r, h - r), Bottom(0, r)}};
      case '6':
        return {w, {Top(r, r), Left(r, h - r), Middle(0, r), Right(m + r, h - r), Bottom(r, r)}};
      case '7': {
        // The stem leans: its lower half one pixel to the left where the width allows.
        const int lean = w - s >= 3 ? 1 : 0;
        return {w, {Top(0, 0), Right(0, m + b), {w - s - lean, m + b, w - lean, h}}};
      }
      case '8':
        return {w, {Top(r, r), Bottom(r, r), Left(r, m), Right(r, m), Middle(r, r),
                    Left(m + b, h - r), Right(m + b, h - r)}};
      case '9':
        return {w, {Top(r, r), Right(r, h - r), Left(r, m), Middle(r, 0), Bottom(0, r)}};
      case '-': return {std::max(2, w - 1), {{0, m, std::max(2, w - 1), m + b}}};
      case '.': {
        const int tall = std::max(2, b);  // a one-pixel dot would be lost
        return {s, {{0, h - tall, s, h}}};
      }
      case ' ': return {(w + 1) / 2, {}};
      case 'C': return {w, {Top(r, 0), Left(r, h - r), Bottom(r, 0)}};
      case 'D': return {w, {Left(0, h), Top(0, 1), Right(1, h - 1), Bottom(0, 1)}};  // round even when narrow: not a 0
      case 'E': return {w, {Left(0, h), Top(0, 0), Middle(0, r), Bottom(0, 0)}};
      case 'G':
        return {w, {Top(r, 0), Left(r, h - r), Bottom(r, r), Right(m, h - r),
                    {std::max(s + 1, w / 2), m, w, m + b}}};
      case 'I': {
        const int wide = s + 2;
        return {wide, {{0, 0, wide, b}, {1, 0, 1 + s, h}, {0, h - b, wide, h}}};
      }
      case 'M': return M();
      case 'P': return {w, {Left(0, h), Top(0, r), Right(r, m), Middle(0, r)}};
      case 'R':
        return {w, {Left(0, h), Top(0, r), Right(r, m), Middle(0, r), Right(m + b, h)}};
      case 'S':  // rounded even when narrow: not a 5
        return {w, {Top(1, 0), Left(1, m), Middle(r, r), Right(m + r, h - 1), Bottom(0, 1)}};
      case 'T': {
        const int wide = Centred(w), stem = (wide - s) / 2;
        return {wide, {{0, 0, wide, b}, {stem, 0, stem + s, h}}};
      }
      case 'U': return {w, {Left(0, h - r), Right(0, h - r), Bottom(r, r)}};
      case 'Y': {
        const int wide = Centred(w), stem = (wide - s) / 2;
        return {wide, {{0, 0, s, m}, {wide - s, 0, wide, m}, {1, m - 1, wide - 1, m - 1 + b},
                       {stem, m, stem + s, h}}};
      }
      case U'\u2192': return Arrow();
      default:  // a character the figure never shows: an empty box
        return {w, {{0, 0, w, 1}, {0, h - 1, w, h}, {0, 0, 1, h}, {w - 1, 0, w, h}}};
    }
  }

 private:
  // Full-width bars and full-height strokes, shortened at either end by a pixel to round.
  InkRect Top(int cutLeft, int cutRight) const { return {cutLeft, 0, w - cutRight, b}; }
  InkRect Middle(int cutLeft, int cutRight) const { return {cutLeft, m, w - cutRight, m + b}; }
  InkRect Bottom(int cutLeft, int cutRight) const { return {cutLeft, h - b, w - cutRight, h}; }
  InkRect Left(int top, int bottom) const { return {0, top, s, bottom}; }
  InkRect Right(int top, int bottom) const { return {w - s, top, w, bottom}; }
  // A width in which a centred stem has as many columns either side.
  int Centred(int width) const { return width + (width - s) % 2; }

  Glyph M() const {
    // Two stems and a V between them that meets a short centre stroke halfway down.
    const int wide = Centred(w + s + 2), centre = (wide - s) / 2;
    Glyph g{wide, {{0, 0, s, h}, {wide - s, 0, wide, h}}};
    const int steps = centre - s;  // columns between a stem and the centre stroke
    for (int i = 0; i < steps; ++i) {
      g.ink.push_back({s + i, i, s + i + 1, i + b + 1});
      g.ink.push_back({wide - s - i - 1, i, wide - s - i, i + b + 1});
    }
    g.ink.push_back({centre, steps, centre + s, std::min(h, steps + b + 1)});
    return g;
  }

  Glyph Arrow() const {
    // A shaft along the middle bar and a filled head: each column towards the tip a pixel
    // shorter at either end.
    const int head = std::max(1, std::min(m, (w + 1) / 2));
    const int wide = w + 2 + head;
    Glyph g{wide, {{0, m, wide - head, m + b}}};
    for (int i = 0; i < head; ++i)
      g.ink.push_back({wide - head + i, m - head + 1 + i, wide - head + i + 1, m + b + head - 1 - i});
    return g;
  }

  int w, h, s, b, m;
  int r;  // the pixel a rounded corner leaves out: none in glyphs too narrow to spare it
};

// The code points of a UTF-8 text; a broken sequence counts as one unknown character.
std::vector<char32_t> CodePoints(const std::string& text) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      ok = ok && (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    out.push_back(ok ? c : 0xFFFD);
    i += ok ? static_cast<size_t>(extra) + 1 : 1;
  }
  return out;
}

}  // namespace

std::vector<GlyphStyle> TrayGlyphStyles(int pictureSize) {
  const int size = std::max(pictureSize, 8);
  // In proportion to the 16-pixel design: digits 10 high and 5 wide, strokes of 2, gaps of 1.
  const int height = (size * 5 + 4) / 8;
  const int widest = (size * 5 + 8) / 16;
  const int bold = std::max(1, (size + 4) / 10);
  const int gap = std::max(1, (size + 4) / 16);
  std::vector<GlyphStyle> styles;
  for (int width = widest; width >= 3; --width) {
    // A stroke never fills the glyph: a counter of at least one pixel stays open.
    const int stem = std::max(1, std::min(bold, (width - 1) / 2));
    const int bar = std::min(stem, (height - 2) / 3);
    styles.push_back({height, width, stem, bar, gap});
    if (gap > 1) styles.push_back({height, width, stem, bar, 1});
  }
  return styles;
}

bool HasTrayGlyph(char32_t c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ' ' || c == U'\u2192' ||
         std::string_view("CDEGIMPRSTUY").find(static_cast<char>(c < 0x80 ? c : 0)) != std::string_view::npos;
}

int TrayTextWidth(const std::string& text, const GlyphStyle& style) {
  const GlyphMaker maker(style);
  int width = 0, glyphs = 0;
  for (char32_t c : CodePoints(text)) {
    width += maker.Make(c).width;
    ++glyphs;
  }
  return glyphs ? width + (glyphs - 1) * style.gap : 0;
}

std::vector<InkRect> TrayTextInk(const std::string& text, const GlyphStyle& style, int x, int y) {
  const GlyphMaker maker(style);
  std::vector<InkRect> ink;
  for (char32_t c : CodePoints(text)) {
    const Glyph glyph = maker.Make(c);
    for (const InkRect& r : glyph.ink)
      if (r.right > r.left && r.bottom > r.top)
        ink.push_back({x + r.left, y + r.top, x + r.right, y + r.bottom});
    x += glyph.width + style.gap;
  }
  return ink;
}
