#include "app/tray_thread.h"

#include "app/main_form.h"
#include "framework/application.h"
#include "framework/text.h"

TrayThread::TrayThread(const std::string& text) : TThread(true), FText(text) {
  SetFreeOnTerminate(true);
  Start();  // only now: the thread must not run before this object is complete
}

int TrayThread::FrameCount(const std::string& text) {
  return 16 + 10 * static_cast<int>(AnsiByteLength(text)) + 1;
}

void TrayThread::Execute() {
  const int last = -10 * static_cast<int>(AnsiByteLength(FText));
  for (int x = 16; x >= last; --x) {
    if (Terminated()) return;
    FLeft = x;
    Synchronize([this] { DrawFrame(); });
    Application->Platform().Sleep(30);
  }
}

void TrayThread::DrawFrame() {
  if (MainForm) MainForm->DrawBannerFrame(FText, FLeft);
}
