#pragma once
// A banner: scrolls a text from right to left through the tray picture, one frame every 30 ms,
// each frame drawn on the user-interface thread. It starts at once and frees itself when done.
#include <cstdint>
#include <string>

#include "framework/thread.h"

class TrayThread : public TThread {
 public:
  explicit TrayThread(const std::string& text);

  // Frames a banner of this text plays: from x = 16 down to −10 × its length in ANSI bytes.
  static int FrameCount(const std::string& text);

 protected:
  void Execute() override;

 private:
  void DrawFrame();

  std::string FText;
  int32_t FLeft = 16;
};
