// The tray picture: a number drawn into the bitmap (16 × 16 at 96 DPI, the shell's small-icon
// size at others), a banner frame, or the application icon.
#include "app/main_form.h"
#include "app/tray_geometry.h"
#include "app/tray_glyphs.h"
#include "app/tray_thread.h"
#include "framework/conversions.h"
#include "framework/platform.h"
#include "probe/system_probe.h"

void TMainForm::DrawTrayText(const TrayText& text) {
  TCanvas& picture = FTrayBitmap->Canvas();
  TCanvas& mask = FMaskBitmap->Canvas();
  const int size = FTrayBitmap->Width();
  // On the taskbar's own colours the mask leaves everything but the glyphs see-through; where
  // it does, the picture must be black for the taskbar to show unchanged.
  if (trayOnTaskbar_) {
    picture.FillRect(0, 0, size, size, clBlack);
    mask.FillRect(0, 0, size, size, clWhite);
  } else {
    picture.FillRect(0, 0, size, size);
    mask.FillRect(0, 0, size, size, clBlack);
  }
  for (const InkRect& r : TrayTextInk(text.text, text.style, text.x, text.y)) {
    picture.FillRect(r.left, r.top, r.right, r.bottom, picture.Font.Color);
    mask.FillRect(r.left, r.top, r.right, r.bottom, clBlack);
  }
  TrayIcon->Icon().SetHandle(IconFromBitmaps(FIconInfo.hbmMask, FIconInfo.hbmColor));
  TrayIcon->RefreshIcon();
}


void TMainForm::DrawTrayNumber(int32_t number) {
  const int32_t shown = TrayIcon->Tag();
  if (number == shown) return;
  // A figure that reads as the one shown gives the same picture (free memory in gigabytes
  // changes by a few megabytes at nearly every refresh): nothing to draw or hand to the shell.
  // Whatever else changes the picture (size, colours, offsets, a banner's end) forgets the
  // figure shown first.
  if (shown != kNoPicture && shown != kApplicationIconShown && number != kApplicationIconShown &&
      TrayFigureText(number) == TrayFigureText(shown)) {
    TrayIcon->SetTag(number);
    return;
  }
  if (number == kApplicationIconShown) {
    TrayIcon->Icon().SetHandle(ApplicationIconCopy());
    TrayIcon->RefreshIcon();
    TrayIcon->SetTag(number);
    return;
  }
  DrawTrayText(TrayGeometry(FTrayBitmap->Width()).Figure(number, FPosX, FPosY));
  TrayIcon->SetTag(number);
}

void TMainForm::DrawBannerFrame(const std::string& text, int left) {
  if (!FTrayBitmap || !FMaskBitmap || !TrayIcon) return;
  DrawTrayText(TrayGeometry(FTrayBitmap->Width()).Banner(text, left));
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
