// The headless backend's view of the user's state: the high-contrast theme and the taskbar's
// look a test switches, announced as the system announces a change of colours.
#include "headless/headless_backend.h"

namespace {
void Announce(const std::function<void()>& colorChanged) {
  if (!colorChanged) return;
  std::function<void()> handler = colorChanged;  // the handler may replace itself
  handler();
}
}  // namespace

void HeadlessBackend::SetHighContrast(std::optional<HighContrastTheme> theme) {
  highContrast_ = theme;
  Announce(colorChanged_);
}

void HeadlessBackend::SetTaskbarLook(const TaskbarLook& look) {
  taskbarLook_ = look;
  Announce(colorChanged_);
}

void HeadlessBackend::SetTaskbarLight(bool light) {
  TaskbarLook look;
  look.lightTheme = light;
  SetTaskbarLook(look);
}
