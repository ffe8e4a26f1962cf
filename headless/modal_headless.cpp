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
  struct Closed {
    int& open;
    ~Closed() { --open; }
  } closed{openBoxes_};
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
