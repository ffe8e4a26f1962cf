#include "framework/graphics.h"

#include "framework/application.h"
#include "framework/exceptions.h"

namespace {
BitmapHandle NewBitmap(int width, int height) {
  BitmapHandle handle = Application->Platform().CreateBitmap(width, height);
  if (!handle) throw Exception("Out of system resources");
  return handle;
}
}  // namespace

void TCanvas::FillRect(int left, int top, int right, int bottom) {
  if (Brush.Style() == TBrushStyle::Clear) return;
  Application->Platform().FillRect(target_, left, top, right, bottom, Brush.Color());
}

TBitmap::TBitmap(int width, int height)
    : width_(width), height_(height), handle_(NewBitmap(width, height)), canvas_(handle_) {}

TBitmap::~TBitmap() { Application->Platform().DestroyBitmap(handle_); }
