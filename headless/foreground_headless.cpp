// Where the foreground goes on the headless backend: to the window made foreground, and when the
// foreground window hides, back to the window that had it before (Windows), or to the taskbar
// (Wine).
#include "headless/headless_backend.h"

void HeadlessBackend::SetForegroundWindow(WindowHandle window) {
  if (window == foreground_) return;
  if (foreground_) formerForeground_.push_back(foreground_);
  foreground_ = window;
  foregroundChanges.push_back(window);
}

void HeadlessBackend::GiveBackForeground(WindowHandle hidden) {
  if (underWine_) {
    SetForegroundWindow(kWineTaskbar);
    return;
  }
  // The latest window that had it and can take it again: another program's, or one of ours
  // that is still shown.
  while (!formerForeground_.empty()) {
    const WindowHandle former = formerForeground_.back();
    formerForeground_.pop_back();
    if (former == hidden) continue;
    auto it = windows_.find(former);
    if (it == windows_.end() ? former >= kOtherProgramWindow : it->second.visible && it->second.topLevel) {
      foreground_ = former;
      foregroundChanges.push_back(former);
      return;
    }
  }
  foreground_ = kDesktopWindow;
  foregroundChanges.push_back(kDesktopWindow);
}
