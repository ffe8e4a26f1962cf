/*
 * Draws and measures through the platform backend, reading the canvas's font and brush at the time
 * of the call. Bitmaps and icons own their handles and free them through Application, which must
 * still exist then.
 */
#include "framework/graphics.h"
#include "texts/texts.h"

#include "framework/application.h"
#include "framework/exceptions.h"

namespace {
BitmapHandle NewBitmap(int width, int height) {
  BitmapHandle handle = Application->Platform().CreateBitmap(width, height);
  if (!handle) throw Exception(TextOf(TextId::OutOfResources));
  return handle;
}
}  // namespace

void TCanvas::FillRect(int left, int top, int right, int bottom) {
  if (Brush.Style() == TBrushStyle::Clear) return;
  Application->Platform().FillRect(target_, left, top, right, bottom, Brush.Color());
}

void TCanvas::FillRect(int left, int top, int right, int bottom, TColor color) {
  Application->Platform().FillRect(target_, left, top, right, bottom, color);
}

// handle_ is declared before canvas_, so the canvas gets a finished handle. If NewBitmap throws,
// the destructor does not run and nothing is freed.
TBitmap::TBitmap(int width, int height)
    : width_(width), height_(height), handle_(NewBitmap(width, height)), canvas_(handle_) {}

TBitmap::~TBitmap() { Application->Platform().DestroyBitmap(handle_); }

static FontSpec FaceOf(const TFont& font) {
  return FontSpec{font.Name, font.Size, font.Bold, font.Color, font.Height, font.Underline};
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  Application->Platform().DrawText(target_, x, y, text, FaceOf(Font),
                                   Brush.Style() == TBrushStyle::Solid, Brush.Color());
}

int TCanvas::TextWidth(const std::string& text) {
  return Application->Platform().TextWidth(text, FaceOf(Font));
}

TIcon::~TIcon() { SetHandle(0); }

void TIcon::SetHandle(IconHandle handle) {
  // Setting the handle already held must change nothing; otherwise the icon would be destroyed and
  // its dead handle kept.
  if (handle == handle_) return;
  if (handle_) Application->Platform().DestroyIcon(handle_);
  handle_ = handle;
}

