/*
 * Scrolls a text through the tray picture from a worker thread: Play sets the handler and stop
 * flag before starting, then Execute moves FLeft one pixel a frame and has DrawFrame run through
 * Synchronize.
 */
#include "app/tray_thread.h"

#include "app/main_form.h"
#include "framework/platform.h"
#include "framework/text.h"

TrayThread::TrayThread(TMainForm& form, const std::string& text) : FForm(form), FText(text) {
  SetFreeOnTerminate(true);
}

std::shared_ptr<const TThreadEnd> TrayThread::Play(TMainForm& form, const std::string& text,
                                                   TNotifyEvent onTerminate,
                                                   std::shared_ptr<const std::atomic<bool>> stop) {
  auto banner = std::make_unique<TrayThread>(form, text);
  banner->OnTerminate = std::move(onTerminate);
  banner->stop_ = std::move(stop);
  // Taken before Start, because the running thread may free itself at any moment afterwards.
  std::shared_ptr<const TThreadEnd> end = banner->EndSignal();
  // If this throws, the unique_ptr still owns the banner and deletes it.
  banner->Start();
  banner.release();  // running: it frees itself when done
  return end;
}

// Three bytes give 47 frames, FLeft going from 16 to -30.
int TrayThread::FrameCount(const std::string& text) {
  // From x = 16 down to -10 × the text's length in ANSI bytes, one pixel a frame.
  return 16 + 10 * static_cast<int>(AnsiByteLength(text)) + 1;
}

void TrayThread::Execute() {
  const int frames = FrameCount(FText);
  for (int frame = 0; frame < frames; ++frame) {
    if (Terminated() || (stop_ && *stop_)) return;
    FLeft = 16 - frame;
    Synchronize([this] { DrawFrame(); });
    SleepThread(30);
  }
}

void TrayThread::DrawFrame() {
  FForm.DrawBannerFrame(FText, FLeft);
}
