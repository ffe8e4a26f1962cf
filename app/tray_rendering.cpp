// The tray picture: a number drawn into the bitmap (16 × 16 at 96 DPI, the shell's small-icon
// size at others), a banner frame, or the application icon.
#include "app/main_form.h"
#include "app/tray_geometry.h"
#include "app/tray_thread.h"
#include "framework/conversions.h"
#include "framework/platform.h"
#include "probe/system_probe.h"

namespace {
// Draws a placed text; the canvas keeps the 10-point bold figure font between texts.
void DrawTrayText(TCanvas& canvas, const TrayGeometry& geometry, const TrayText& text) {
  canvas.Font.Size = text.points;
  canvas.Font.Height = text.height;
  canvas.Font.Bold = text.bold;
  canvas.TextOut(text.x, text.y, text.text);
  canvas.Font.Size = 10;
  canvas.Font.Height = geometry.FigureFontHeight();
  canvas.Font.Bold = true;
}

TrayTextWidth WidthOn(TCanvas& canvas) {
  return [&canvas](const std::string& text, int height, bool bold) {
    const TFont kept = canvas.Font;
    canvas.Font.Height = height;
    canvas.Font.Bold = bold;
    const int width = canvas.TextWidth(text);
    canvas.Font = kept;
    return width;
  };
}
}  // namespace

void TMainForm::DrawTrayNumber(int32_t number) {
  if (number == TrayIcon->Tag()) return;
  if (number == kApplicationIconShown) {
    TrayIcon->Icon().SetHandle(ApplicationIconCopy());
    TrayIcon->RefreshIcon();
    TrayIcon->SetTag(number);
    return;
  }
  TCanvas& canvas = FTrayBitmap->Canvas();
  const TrayGeometry geometry(FTrayBitmap->Width());
  canvas.FillRect(0, 0, geometry.PictureSize(), geometry.PictureSize());
  DrawTrayText(canvas, geometry, geometry.Figure(number, FPosX, FPosY, WidthOn(canvas)));
  TrayIcon->Icon().SetHandle(IconFromBitmaps(FIconInfo.hbmMask, FIconInfo.hbmColor));
  TrayIcon->RefreshIcon();
  TrayIcon->SetTag(number);
}

void TMainForm::DrawBannerFrame(const std::string& text, int left) {
  if (!FTrayBitmap || !TrayIcon) return;
  TCanvas& canvas = FTrayBitmap->Canvas();
  const TrayGeometry geometry(FTrayBitmap->Width());
  canvas.FillRect(0, 0, geometry.PictureSize(), geometry.PictureSize());
  DrawTrayText(canvas, geometry, geometry.Banner(text, left));
  TrayIcon->Icon().SetHandle(IconFromBitmaps(FIconInfo.hbmMask, FIconInfo.hbmColor));
  TrayIcon->RefreshIcon();
}

std::shared_ptr<const TThreadEnd> TMainForm::StartBanner(const std::string& text) {
  try {
    std::shared_ptr<const TThreadEnd> end =
        TrayThread::Play(*this, text, [this](TObject* s) { BannerDone(s); }, bannerStop_);
    std::erase_if(banners_, [](const auto& e) { return e->Ended(); });
    banners_.push_back(end);
    return end;
  } catch (...) {
    // Only the banner's end turns the periodic refresh on again: without one the figure would
    // stand still for good.
    BannerDone(this);
    throw;
  }
}

void TMainForm::BannerDone(TObject*) {
  if (*bannerStop_) return;  // stopped on the way out: nothing is to run again
  TrayIcon->SetTag(kNoPicture);
  SystemProbe->SetAutoRefresh(true);
  SystemProbe->Refresh();
}
