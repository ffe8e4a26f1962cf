#pragma once
// Where and how large the tray picture's texts are drawn. Every length is given for the 16 × 16
// picture of a 96-DPI screen and scaled by size / 16 to the shell's small-icon size, rounded to
// the nearest pixel, so that the figure fills a 20, 24 or 32 pixel picture as it fills 16 × 16.
#include <cstdint>
#include <functional>
#include <string>

// The text the tray shows for a number. Up to 999 the number itself. From 1000 (free MB that
// would not fit) in gigabytes, the remainder dropped as for megabytes, so it never shows more
// than there is: one decimal below 10 GB ("0.9G" for 1000 MB, "9.9G" for 10239 MB), whole
// gigabytes from 10 GB ("10G" … "999G"), and past 999 GB terabytes by the same rule.
std::string TrayFigureText(int32_t number);

// One text of the tray picture, placed for a picture size.
struct TrayText {
  std::string text;
  int x = 0, y = 0;
  int points = 10;  // the font's name for the size: 10 or 9 points at 96 DPI
  int height = 13;  // the font's height in pixels at this picture size
  bool bold = true;
};

// Measures how wide a text would be drawn at a font height (pixels), in the given boldness.
using TrayTextWidth = std::function<int(const std::string& text, int height, bool bold)>;

class TrayGeometry {
 public:
  explicit TrayGeometry(int pictureSize);

  int PictureSize() const { return size_; }
  // A length of the 16 × 16 picture at this picture size.
  int Scale(int length16) const;
  // The figure font, 10 points bold (13 pixels high at 16 × 16), and the three-digit font,
  // 9 points (12 pixels).
  int FigureFontHeight() const { return Scale(13); }
  int SmallFontHeight() const { return Scale(12); }

  // A number placed by its digits, moved by the offsets posX and posY (given at 16 × 16): from
  // 10 at (1 + posX, 1 + posY), below 10 (negatives too) at (4 + posX, 1 + posY), both in the
  // 10-point bold font, moved left as far as needed for the whole text to fit the picture
  // (before posX). From 100, and one wider than the picture, sized by FitFigure (from 1000 the
  // text is TrayFigureText's).
  TrayText Figure(int32_t number, int posX, int posY, const TrayTextWidth& width) const;
  // A banner frame: the text's left edge at left16 (at 16 × 16), its top at 1, 10 points bold.
  TrayText Banner(const std::string& text, int left16) const;

 private:
  // A text must be read whole: the 9-point font, or the largest smaller one (down to 7 pixels
  // at 16 × 16) in which it fits the picture's width, its foot where a 9-point text from
  // (0, 2) has it, centred across the picture and then moved by posX and posY.
  TrayText FitFigure(const std::string& text, int posX, int posY, const TrayTextWidth& width) const;

  int size_;
};
