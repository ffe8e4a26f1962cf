// Where the foreground and the keyboard go on the headless backend, as Windows documents them:
// the window made foreground becomes the active window; each window of ours that loses or takes
// the activation is told (WM_ACTIVATE), and one that leaves the message to the system gets the
// keyboard focus on its frame. Keys go to the foreground window: another program's window keeps
// them, a disabled window of ours drops them. When the foreground window hides, the foreground
// goes back to the window that had it before (Windows), or to the taskbar (Wine).
#include "headless/headless_backend.h"

namespace {
constexpr uintptr_t kInactive = 0;  // WA_INACTIVE
constexpr uintptr_t kActive = 1;    // WA_ACTIVE
}  // namespace

bool HeadlessBackend::IsOurs(WindowHandle window) const { return window && windows_.count(window) != 0; }

void HeadlessBackend::SetForegroundWindow(WindowHandle window) {
  if (IsOurs(window) && window != appWindow_) lastActive_ = window;
  if (window == foreground_) return;
  const WindowHandle before = foreground_;
  if (foreground_) formerForeground_.push_back(foreground_);
  foreground_ = window;
  foregroundChanges.push_back(window);
  TellActivation(before, window);
}

void HeadlessBackend::TellActivation(WindowHandle losing, WindowHandle taking) {
  if (IsOurs(losing)) Send(losing, WM_ACTIVATE_MSG, kInactive, static_cast<intptr_t>(taking));
  // The thread that loses the activation loses its focus with it.
  if (!IsOurs(taking)) {
    focus_ = 0;
    return;
  }
  auto it = windows_.find(taking);
  TMessage message{WM_ACTIVATE_MSG, kActive, static_cast<intptr_t>(losing), 0};
  const bool handled = it->second.sink && it->second.sink->Dispatch(message);
  if (!handled) focus_ = taking;  // the default: the focus on the window itself
}

void HeadlessBackend::SetFocus(WindowHandle control) {
  // Focus on a control of an inactive window of ours activates that window first, as the
  // system does for a window of the thread that has the foreground.
  const WindowHandle top = DialogOf(control);
  if (IsOurs(top) && top != foreground_ && (IsOurs(foreground_) || foreground_ == 0)) SetForegroundWindow(top);
  focus_ = control;
}

WindowHandle HeadlessBackend::KeyboardWindow(bool& elsewhere) const {
  elsewhere = foreground_ != 0 && !IsOurs(foreground_);
  if (elsewhere) return 0;
  if (foreground_ && !WindowEnabled(foreground_)) return 0;  // a disabled window takes no keys
  if (focus_ && (!foreground_ || DialogOf(focus_) == foreground_)) return focus_;
  return foreground_ ? foreground_ : ModalDialog();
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
      TellActivation(hidden, former);
      return;
    }
  }
  foreground_ = kDesktopWindow;
  foregroundChanges.push_back(kDesktopWindow);
  TellActivation(hidden, kDesktopWindow);
}

WindowHandle HeadlessBackend::LastActivePopup(WindowHandle window) {
  if (!IsOurs(window)) return 0;
  const WindowHandle popup = IsOurs(lastActive_) ? lastActive_ : appWindow_;
  const WindowRecord& w = windows_.at(popup);
  return w.visible && WindowEnabled(popup) ? popup : 0;
}
