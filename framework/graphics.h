#pragma once
// Fonts, brushes, canvases and bitmaps. A bitmap's picture lives in the backend; the canvas
// keeps the font and brush that drawing on it uses.
#include <cstdint>
#include <string>

#include "framework/backend.h"
#include "framework/conversions.h"

struct TFont {
  std::string Name = "MS Sans Serif";
  int Size = 8;  // points
  bool Bold = false;
  TColor Color = clBlack;
  int Height = 0;  // pixels (the characters' height); when set it decides the size, not Size
  bool Underline = false;
  bool operator==(const TFont&) const = default;
};

enum class TBrushStyle { Solid, Clear };

class TBrush {
 public:
  TColor Color() const { return color_; }
  // Setting a colour makes the brush solid.
  void SetColor(TColor color) {
    color_ = color;
    style_ = TBrushStyle::Solid;
  }
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle style) { style_ = style; }

 private:
  TColor color_ = clWhite;
  TBrushStyle style_ = TBrushStyle::Solid;
};

class TCanvas {
 public:
  explicit TCanvas(BitmapHandle target) : target_(target) {}
  TFont Font;
  TBrush Brush;
  // Fills (left, top)–(right, bottom), right and bottom excluded, with the brush colour.
  void FillRect(int left, int top, int right, int bottom);
  // The same in the given colour, whatever the brush.
  void FillRect(int left, int top, int right, int bottom, TColor color);
  // Draws text with its top-left corner at (x, y) in the font; on the brush colour unless the
  // brush is clear.
  void TextOut(int x, int y, const std::string& text);
  // The width in pixels that TextOut would cover with this text in the font.
  int TextWidth(const std::string& text);

 private:
  BitmapHandle target_;
};

// An offscreen picture. Creating one that the system refuses raises an error.
class TBitmap {
 public:
  TBitmap(int width, int height);
  ~TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  BitmapHandle Handle() const { return handle_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  TCanvas& Canvas() { return canvas_; }

 private:
  int width_, height_;
  BitmapHandle handle_;
  TCanvas canvas_;
};

// An icon; it owns its handle and frees it when replaced or destroyed.
class TIcon {
 public:
  TIcon() = default;
  ~TIcon();
  TIcon(const TIcon&) = delete;
  TIcon& operator=(const TIcon&) = delete;

  IconHandle Handle() const { return handle_; }
  // Takes ownership of the handle and frees the previous one.
  void SetHandle(IconHandle handle);
  bool Empty() const { return handle_ == 0; }

 private:
  IconHandle handle_ = 0;
};
