#pragma once
// Dialog windows: a form with a fixed dialog frame, caption and close box, a client area of a
// given size at 96 DPI (scaled to the screen), centred on the screen and shown modally in a
// loop of its own while the rest of the program goes on (timers, tray, threads). Tab and
// Shift+Tab move the focus through the controls in their creation order; Enter presses the
// focused button or else the default button, Esc the cancel button; the close box closes with
// mrCancel.
#include <string>

#include "framework/form.h"
#include "framework/std_controls.h"

// The width of a line of text in the dialog font, in 96-DPI units (rounded up), at the
// resolution a dialog opened now opens at.
int DialogTextWidth(const std::string& text);

class TDialogForm : public TForm {
 public:
  TDialogForm(TComponent* owner, const std::string& caption, int clientWidth, int clientHeight);
  ~TDialogForm() override;

  const std::string& Caption() const { return caption_; }
  int ClientWidth() const { return clientWidth_; }
  int ClientHeight() const { return clientHeight_; }

  // Shows the dialog and returns once ModalResult is set (or the program quits); then hides it.
  int ShowModal();
  // Set by a button with a modal result, the close box, or the program; ends ShowModal.
  int ModalResult = mrNone;
  // Runs once the dialog is on screen, before the user can act.
  TNotifyEvent OnShow;

 protected:
  bool WndProc(TMessage& message) override;

 private:
  TButton* FindButton(bool (*match)(const TButton&)) const;
  // The dialog's control with this window, else none.
  TWinControl* ControlOf(WindowHandle handle) const;
  WindowHandle lastFocus_ = 0;  // where the focus was when the dialog last lost the activation
  std::string caption_;
  int clientWidth_, clientHeight_;
};
