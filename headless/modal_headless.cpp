// Message boxes and modal dialogs on the headless backend run a loop of their own, as on the
// system: what their drivers do meanwhile (the clock moving on, hotkeys, tray clicks, menus) is
// served inside them, so handlers run while a box or dialog is up, as on a user's machine.
#include <algorithm>

#include "framework/control_messages.h"
#include "headless/headless_backend.h"

void HeadlessBackend::DwellInModalLoop() {
  ServePending(serveSynchronize_);
  if (modalDwell_ && !quit_) Advance(modalDwell_);
}

int HeadlessBackend::ShowMessageBox(WindowHandle owner, const std::string& text,
                                    const std::string& caption, unsigned flags) {
  return ShowTimedMessageBox(owner, text, caption, flags, 0);
}

int HeadlessBackend::ShowTimedMessageBox(WindowHandle owner, const std::string& text,
                                         const std::string& caption, unsigned flags,
                                         uint32_t timeoutMs) {
  messageBoxes.push_back({owner, text, caption, flags, timeoutMs});
  const MessageBoxRecord record = messageBoxes.back();  // the driver may show more boxes
  ++openBoxes_;
  deepestBoxNesting = std::max(deepestBoxNesting, openBoxes_);
  bool disabledOwner = false;
  const WindowHandle box = OpenBoxWindow(owner, caption, disabledOwner);
  struct Closed {
    HeadlessBackend& backend;
    WindowHandle box, owner;
    bool disabledOwner;
    ~Closed() {
      --backend.openBoxes_;
      backend.CloseBoxWindow(box, owner, disabledOwner);
    }
  } closed{*this, box, owner, disabledOwner};
  std::function<int(const MessageBoxRecord&)> driver = messageBoxDriver;
  if (!boxDrivers_.empty()) {
    driver = std::move(boxDrivers_.front());
    boxDrivers_.pop_front();
  }
  if (driver) return driver(record);
  if (nobodyThere_ && timeoutMs == 0) {
    ++boxesNobodyAnswers;  // would wait for ever
    ServePending(serveSynchronize_);
    return 1;
  }
  if (timeoutMs == 0) {
    DwellInModalLoop();
    return 1;  // IDOK
  }
  // Up until the user answers or its time runs out, whichever comes first.
  ServePending(serveSynchronize_);
  const uint32_t up = nobodyThere_ ? timeoutMs : std::min(timeoutMs, modalDwell_);
  if (!quit_) Advance(up);
  return 1;  // IDOK, as the box closed by itself
}

WindowHandle HeadlessBackend::OpenBoxWindow(WindowHandle owner, const std::string& caption,
                                            bool& disabledOwner) {
  const WindowHandle box = nextHandle_++;
  WindowRecord& w = windows_[box];
  w.caption = caption;
  w.topLevel = true;
  w.messageBox = true;
  w.visible = true;
  // The box disables its owner while it is up; one disabled already stays so after it.
  disabledOwner = IsOurs(owner) && owner != appWindow_ && disabled_.insert(owner).second;
  boxWindows_.push_back(box);
  // Activated in its own thread, whether or not that has the foreground: a box of a program
  // the user is not using shows behind the user's window, and takes no keys from it.
  lastActive_ = box;
  return box;
}

void HeadlessBackend::CloseBoxWindow(WindowHandle box, WindowHandle owner, bool disabledOwner) {
  if (disabledOwner) disabled_.erase(owner);
  std::erase(boxWindows_, box);
  const bool hadForeground = foreground_ == box;
  windows_.erase(box);
  if (focus_ == box) focus_ = 0;
  // The owner is activated again as the box goes, if it is shown; else the foreground goes
  // back as from any window that goes.
  if (lastActive_ == box) lastActive_ = IsOurs(owner) ? owner : 0;
  if (hadForeground) {
    if (IsOurs(owner) && owner != appWindow_ && windows_.at(owner).visible)
      SetForegroundWindow(owner);
    else
      GiveBackForeground(box);
  }
}

void HeadlessBackend::RunModal(WindowHandle dialog, const std::function<bool()>& done) {
  std::set<WindowHandle> disabledBefore = disabled_;
  for (auto& [handle, window] : windows_)
    if (handle != dialog && !controls_.count(handle)) disabled_.insert(handle);
  modal_.push_back(dialog);
  SetForegroundWindow(dialog);  // shown and activated, as the system's loop does
  std::function<void(WindowHandle)> driver = modalDriver;
  if (!modalDrivers_.empty()) {
    driver = std::move(modalDrivers_.front());
    modalDrivers_.pop_front();
  }
  if (driver)
    driver(dialog);
  else if (!done())
    DwellInModalLoop();
  while (!done() && !quit_ && ServePending(serveSynchronize_)) {
  }
  if (!done() && !quit_) {
    ++modalsLeftOpen;
    Send(dialog, WM_CLOSE_MSG);
  }
  modal_.pop_back();
  disabled_ = disabledBefore;
}
