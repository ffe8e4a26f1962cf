// The tray picture: a number drawn into the 16 × 16 bitmap, a banner frame, or the
// application icon.
#include "app/main_form.h"
#include "app/tray_thread.h"
#include "framework/conversions.h"
#include "probe/system_probe.h"

void TMainForm::DrawTrayNumber(int32_t number) {
  if (number == TrayIcon->Tag()) return;
  Backend& platform = Application->Platform();
  if (number == kApplicationIconShown) {
    TrayIcon->Icon().SetHandle(platform.CopyApplicationIcon());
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
  TrayIcon->Icon().SetHandle(platform.CreateIcon(FIconInfo.hbmMask, FIconInfo.hbmColor));
  TrayIcon->RefreshIcon();
  TrayIcon->SetTag(number);
}

void TMainForm::DrawBannerFrame(const std::string& text, int left) {
  if (!FTrayBitmap || !TrayIcon) return;
  TCanvas& canvas = FTrayBitmap->Canvas();
  canvas.FillRect(0, 0, 16, 16);
  canvas.TextOut(left, 1, text);
  TrayIcon->Icon().SetHandle(
      Application->Platform().CreateIcon(FIconInfo.hbmMask, FIconInfo.hbmColor));
  TrayIcon->RefreshIcon();
}

void TMainForm::StartBanner(const std::string& text, std::shared_ptr<std::atomic<bool>> ended) {
  auto* banner = new TrayThread(text);
  banner->OnTerminate = [this, ended](TObject* s) {
    if (ended) *ended = true;  // first: an error in BannerDone must not keep a waiter waiting
    BannerDone(s);
  };
}

void TMainForm::BannerDone(TObject*) {
  TrayIcon->SetTag(kNoPicture);
  SystemProbe->SetAutoRefresh(true);
  SystemProbe->Refresh();
}
