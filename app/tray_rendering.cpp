// The tray picture: a number drawn into the 16 × 16 bitmap, a banner frame, or the
// application icon.
#include "app/main_form.h"
#include "app/tray_thread.h"
#include "framework/conversions.h"
#include "framework/platform.h"
#include "probe/system_probe.h"

void TMainForm::DrawTrayNumber(int32_t number) {
  if (number == TrayIcon->Tag()) return;
  if (number == kApplicationIconShown) {
    TrayIcon->Icon().SetHandle(ApplicationIconCopy());
    TrayIcon->RefreshIcon();
    TrayIcon->SetTag(number);
    return;
  }
  TCanvas& canvas = FTrayBitmap->Canvas();
  canvas.FillRect(0, 0, 16, 16);
  const std::string text = IntToStr(number);
  if (number >= 100) {
    canvas.Font.Size = 9;
    canvas.Font.Bold = false;
    canvas.TextOut(FPosX - 1, FPosY + 2, text);
    canvas.Font.Size = 10;
    canvas.Font.Bold = true;
  } else if (number >= 10) {
    canvas.TextOut(1 + FPosX, 1 + FPosY, text);
  } else {
    canvas.TextOut(4 + FPosX, 1 + FPosY, text);
  }
  TrayIcon->Icon().SetHandle(IconFromBitmaps(FIconInfo.hbmMask, FIconInfo.hbmColor));
  TrayIcon->RefreshIcon();
  TrayIcon->SetTag(number);
}

void TMainForm::DrawBannerFrame(const std::string& text, int left) {
  if (!FTrayBitmap || !TrayIcon) return;
  TCanvas& canvas = FTrayBitmap->Canvas();
  canvas.FillRect(0, 0, 16, 16);
  canvas.TextOut(left, 1, text);
  TrayIcon->Icon().SetHandle(IconFromBitmaps(FIconInfo.hbmMask, FIconInfo.hbmColor));
  TrayIcon->RefreshIcon();
}

void TMainForm::StartBanner(const std::string& text) {
  TrayThread::Play(text, [this](TObject* s) { BannerDone(s); });
}

void TMainForm::BannerDone(TObject*) {
  TrayIcon->SetTag(kNoPicture);
  SystemProbe->SetAutoRefresh(true);
  SystemProbe->Refresh();
}
