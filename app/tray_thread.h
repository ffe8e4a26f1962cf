#pragma once
// A banner: scrolls a text from right to left through the tray picture, one frame every 30 ms,
// each frame drawn on the user-interface thread. It frees itself when done.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/thread.h"

class TMainForm;

class TrayThread final : public TThread {
 public:
  // A banner for the form's tray picture, not yet started (Start sets it going; it then frees
  // itself). The form outlives the banner: its OnTerminate runs on the form as well.
  TrayThread(TMainForm& form, const std::string& text);

  // Starts a banner with its completion handler set; returns its end signal, valid after the
  // banner has freed itself (for a wait that serves the banner's drawing). Raises when the
  // system cannot start the thread.
  // Setting *stop ends it at its next frame.
  static std::shared_ptr<const TThreadEnd> Play(TMainForm& form, const std::string& text,
                                                TNotifyEvent onTerminate,
                                                std::shared_ptr<const std::atomic<bool>> stop = nullptr);

  // Frames a banner of this text plays.
  static int FrameCount(const std::string& text);

 protected:
  void Execute() override;

 private:
  void DrawFrame();

  TMainForm& FForm;
  std::string FText;
  std::shared_ptr<const std::atomic<bool>> stop_;
  int32_t FLeft = 16;
};
