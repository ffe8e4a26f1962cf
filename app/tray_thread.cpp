#include "app/tray_thread.h"

#include "app/main_form.h"
#include "framework/platform.h"
#include "framework/text.h"

TrayThread::TrayThread(const std::string& text) : FText(text) { SetFreeOnTerminate(true); }

std::shared_ptr<const TThreadEnd> TrayThread::Play(const std::string& text, TNotifyEvent onTerminate) {
  auto banner = std::make_unique<TrayThread>(text);
  banner->OnTerminate = std::move(onTerminate);
  std::shared_ptr<const TThreadEnd> end = banner->EndSignal();
  banner->Start();
  banner.release();  // running: it frees itself when done
  return end;
}

void TrayThread::Execute() {
  const int last = -10 * static_cast<int>(AnsiByteLength(FText));
  for (int x = 16; x >= last; --x) {
    if (Terminated()) return;
    FLeft = x;
    Synchronize([this] { DrawFrame(); });
    SleepThread(30);
  }
}

void TrayThread::DrawFrame() {
  if (MainForm) MainForm->DrawBannerFrame(FText, FLeft);
}
