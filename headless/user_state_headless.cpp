// The headless backend's view of the user's state: the high-contrast theme a test switches,
// announced as the system announces a change of colours.
#include "headless/headless_backend.h"

void HeadlessBackend::SetHighContrast(std::optional<HighContrastTheme> theme) {
  highContrast_ = theme;
  if (colorChanged_) {
    std::function<void()> handler = colorChanged_;  // the handler may replace itself
    handler();
  }
}
