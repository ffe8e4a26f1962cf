#include "settings/setting_layout.h"

#include <algorithm>

namespace {
int Need(const LayoutPiece& piece, const TextMeasure& measure) {
  int widest = 0;
  for (const std::string& text : piece.texts) widest = std::max(widest, measure(text));
  return widest + piece.extra;
}
}  // namespace

int FitRows(std::vector<LayoutRow*> rows, const TextMeasure& measure) {
  int right = 0;
  for (LayoutRow* row : rows) {
    int shift = 0;
    for (LayoutPiece& piece : *row) {
      piece.left += shift;
      if (piece.texts.empty()) {
        right = std::max(right, piece.left + piece.width);
        continue;
      }
      const int need = Need(piece, measure);
      if (need > piece.width) {
        // Grown, it keeps a gap to what follows, as the classic rows do.
        shift += need + kGrowGap - piece.width;
        piece.width = need + kGrowGap;
      }
      // A text keeps its gap to the edge too, within the width it was given.
      right = std::max(right, piece.left + std::min(piece.width, need + kGrowGap));
    }
  }
  return right;
}

void KeepInside(std::vector<LayoutRow*> rows, const TextMeasure& measure, int right) {
  for (LayoutRow* row : rows)
    for (LayoutPiece& piece : *row)
      if (!piece.texts.empty() && piece.left + piece.width > right)
        piece.width = std::max(Need(piece, measure), right - piece.left);
}
