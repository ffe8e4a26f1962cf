#pragma once
// Where and in which style the tray picture's texts are drawn, in the program's own glyphs
// (app/tray_glyphs.h), for the shell's small-icon size: 16 × 16 at 96 DPI, 20, 24, 28 or 32
// from 125 % to 200 %, and any other size the system names. Offsets given for the 16 × 16
// picture (the settings' PosX and PosY, a banner's position) are scaled by size / 16.
#include <cstdint>
#include <string>

#include "app/tray_glyphs.h"

// The text the tray shows for a number. Up to 999 the number itself. From 1000 (free MB that
// would not fit) in gigabytes, the remainder dropped as for megabytes, so it never shows more
// than there is: one decimal below 10 GB ("0.9G" for 1000 MB, "9.9G" for 10239 MB), whole
// gigabytes from 10 GB ("10G" … "999G"), and past 999 GB terabytes by the same rule.
std::string TrayFigureText(int32_t number);

// One text of the tray picture, placed for a picture size: the top-left corner of its glyphs.
struct TrayText {
  std::string text;
  int x = 0, y = 0;
  GlyphStyle style;
};

class TrayGeometry {
 public:
  explicit TrayGeometry(int pictureSize);

  int PictureSize() const { return size_; }
  // A length of the 16 × 16 picture at this picture size.
  int Scale(int length16) const;

  // A figure (TrayFigureText of the number) in the widest style in which it fits the picture,
  // centred in it, then moved by posX and posY. A text that fits no style (five glyphs or more
  // at 16 pixels) takes the narrowest, from the left edge.
  TrayText Figure(int32_t number, int posX, int posY) const;
  // A banner frame: the text in the widest style, its left edge at left16 (at 16 × 16),
  // centred from top to bottom as the figures are.
  TrayText Banner(const std::string& text, int left16) const;

 private:
  int Top(const GlyphStyle& style) const { return (size_ - style.height) / 2; }
  int size_;
};
