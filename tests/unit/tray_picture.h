#pragma once
// The tray picture as a user reads it: the reference drawing of a placed text in the program's
// glyphs, and the text read back from a picture's pixels (which glyphs, where, in which style).
#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/tray_geometry.h"
#include "app/tray_glyphs.h"

namespace tray_picture {

// The picture a placed text makes: ink on back, what lies outside the picture cut off.
inline std::vector<int32_t> Reference(int size, const TrayText& text, int32_t ink, int32_t back) {
  std::vector<int32_t> pixels(static_cast<size_t>(size * size), back);
  for (const InkRect& r : TrayTextInk(text.text, text.style, text.x, text.y))
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, size); ++y)
      for (int x = std::max(r.left, 0); x < std::min(r.right, size); ++x)
        pixels[static_cast<size_t>(y * size + x)] = ink;
  return pixels;
}

// The characters the tray's glyphs are made for.
inline const std::vector<std::string>& Characters() {
  static const std::vector<std::string> all = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
                                               "-", ".", "C", "D", "E", "G", "I", "M", "P", "R",
                                               "S", "T", "U", "Y", "→"};
  return all;
}

struct Reading {
  std::string text;
  int x = 0, y = 0;  // the top-left corner of the glyphs
  int styleIndex = 0;  // in TrayGlyphStyles of the picture's size: 0 the widest
  int32_t ink = 0;
  bool operator==(const Reading&) const = default;
};

// A glyph's pixels in its own box, one bool a pixel, row by row; kept per style.
struct GlyphMask {
  std::string character;
  int width = 0, firstRow = 0;  // the first row with ink
  std::vector<bool> ink;
};

inline const std::vector<GlyphMask>& Masks(const GlyphStyle& style) {
  static std::mutex mutex;
  static std::map<std::vector<int>, std::vector<GlyphMask>> kept;
  std::lock_guard lock(mutex);
  std::vector<GlyphMask>& masks = kept[{style.height, style.width, style.stem, style.bar, style.gap}];
  if (!masks.empty()) return masks;
  for (const std::string& c : Characters()) {
    GlyphMask mask{c, TrayTextWidth(c, style), style.height, {}};
    mask.ink.assign(static_cast<size_t>(mask.width * style.height), false);
    for (const InkRect& r : TrayTextInk(c, style, 0, 0))
      for (int y = std::max(r.top, 0); y < std::min(r.bottom, style.height); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, mask.width); ++x) {
          mask.ink[static_cast<size_t>(y * mask.width + x)] = true;
          mask.firstRow = std::min(mask.firstRow, y);
        }
    masks.push_back(std::move(mask));
  }
  return masks;
}

// Reads the glyphs of a square picture whose background is back; nothing when the picture holds
// anything but whole glyphs of one style in one colour, side by side on one line. A blank
// picture reads as "". The styles tried are those of a picture of styleSize (0: this size).
inline std::optional<Reading> Read(const std::vector<int32_t>& pixels, int size, int32_t back,
                                   int styleSize = 0) {
  auto inked = [&](int x, int y) { return pixels[static_cast<size_t>(y * size + x)] != back; };
  std::optional<int32_t> ink;
  std::vector<std::pair<int, int>> runs;  // columns with ink, [first, last]
  std::vector<int> firstRows;             // of each run
  for (int x = 0; x < size; ++x) {
    int first = -1;
    for (int y = 0; y < size; ++y) {
      if (!inked(x, y)) continue;
      const int32_t colour = pixels[static_cast<size_t>(y * size + x)];
      if (ink && *ink != colour) return std::nullopt;
      ink = colour;
      if (first < 0) first = y;
    }
    if (first < 0) continue;
    if (!runs.empty() && runs.back().second == x - 1) {
      runs.back().second = x;
      firstRows.back() = std::min(firstRows.back(), first);
    } else {
      runs.push_back({x, x});
      firstRows.push_back(first);
    }
  }
  if (!ink) return Reading{"", 0, 0, 0, back};
  const std::vector<GlyphStyle> styles = TrayGlyphStyles(styleSize ? styleSize : size);
  for (size_t s = 0; s < styles.size(); ++s) {
    const GlyphStyle& style = styles[s];
    std::string text;
    std::optional<int> top;
    bool read = true;
    for (size_t i = 0; i < runs.size() && read; ++i) {
      const auto [first, last] = runs[i];
      if (i > 0) {
        // Blank columns beyond the gap between two glyphs are spaces.
        const int blank = first - runs[i - 1].second - 1;
        const int space = TrayTextWidth(" ", style) + style.gap;
        if (blank < style.gap || (blank - style.gap) % space != 0) {
          read = false;
          break;
        }
        text.append(static_cast<size_t>((blank - style.gap) / space), ' ');
      }
      read = false;
      for (const GlyphMask& mask : Masks(style)) {
        if (mask.width != last - first + 1) continue;
        const int glyphTop = firstRows[i] - mask.firstRow;
        if (top && *top != glyphTop) continue;  // one line: every glyph has the same top
        bool same = true;
        for (int y = 0; y < size && same; ++y)
          for (int x = first; x <= last && same; ++x) {
            const int gy = y - glyphTop;
            const bool want = gy >= 0 && gy < style.height &&
                              mask.ink[static_cast<size_t>(gy * mask.width + (x - first))];
            same = want == inked(x, y);
          }
        if (same) {
          text += mask.character;
          top = glyphTop;
          read = true;
          break;
        }
      }
    }
    if (read && top) return Reading{text, runs.front().first, *top, static_cast<int>(s), *ink};
  }
  return std::nullopt;
}

// The text a square picture shows, its most frequent colour taken for the background; "?" when
// it shows anything but whole glyphs of one style in one colour.
inline std::string TextOf(const std::vector<int32_t>& pixels) {
  int size = 0;
  while (size * size < static_cast<int>(pixels.size())) ++size;
  if (size == 0 || size * size != static_cast<int>(pixels.size())) return "?";
  std::map<int32_t, int> counts;
  for (int32_t pixel : pixels) ++counts[pixel];
  const auto back = std::max_element(counts.begin(), counts.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  const std::optional<Reading> read = Read(pixels, size, back->first);
  return read ? read->text : "?";
}

}  // namespace tray_picture
