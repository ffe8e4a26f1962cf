#include "framework/dialog_form.h"

#include "framework/application.h"
#include "framework/dpi.h"

namespace {
// Laid out for the monitor it opens on: centred on the screen, that is the primary monitor,
// whose scale may differ from the one the program started at.
int OpeningDpi() {
  const ScreenPoint screen = Application->Platform().ScreenSize();
  return MonitorDpiAt({screen.x / 2, screen.y / 2});
}

WindowParams DialogParams(const std::string& caption, int clientWidth, int clientHeight) {
  WindowParams params;
  params.caption = caption;
  params.popup = false;
  params.dialog = true;
  params.dpi = OpeningDpi();
  params.width = ScaleForDpi(clientWidth, params.dpi);
  params.height = ScaleForDpi(clientHeight, params.dpi);
  return params;
}
}  // namespace

int DialogTextWidth(const std::string& text) {
  const int opening = OpeningDpi();
  const int dpi = opening > 0 ? opening : 96;
  const int pixels = Application->Platform().DialogTextWidth(text, dpi);
  return (pixels * 96 + dpi - 1) / dpi;
}

TDialogForm::TDialogForm(TComponent* owner, const std::string& caption, int clientWidth, int clientHeight)
    : TForm(owner, DialogParams(caption, clientWidth, clientHeight)),
      caption_(caption),
      clientWidth_(clientWidth),
      clientHeight_(clientHeight) {
  SetColor(clBtnFace);
}

TDialogForm::~TDialogForm() {
  DoDestroy();
  // Controls go before the window that holds them, the last made first, so each one frees its
  // own window (a container before the controls in it would take theirs along).
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
}

int TDialogForm::ShowModal() {
  ModalResult = mrNone;
  Show();
  Application->EnterFront(Handle());
  struct Front {
    WindowHandle window;
    ~Front() { Application->LeaveFront(window); }
  } front{Handle()};
  if (OnShow) Application->Guarded([this] { OnShow(this); });
  Application->Platform().RunModal(Handle(), [this] { return ModalResult != mrNone || Application->Terminated(); });
  Hide();
  return ModalResult;
}

TButton* TDialogForm::FindButton(bool (*match)(const TButton&)) const {
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* button = dynamic_cast<TButton*>(Components(i)))
      if (button->Visible() && button->Enabled() && match(*button)) return button;
  return nullptr;
}

namespace {
// The control with this window among the components and theirs (a spin edit owns its edit).
TWinControl* FindControl(const TComponent& owner, WindowHandle handle) {
  for (int i = 0; i < owner.ComponentCount(); ++i) {
    TComponent* component = owner.Components(i);
    if (auto* control = dynamic_cast<TWinControl*>(component); control && control->Handle() == handle) return control;
    if (TWinControl* inner = FindControl(*component, handle)) return inner;
  }
  return nullptr;
}
}  // namespace

TWinControl* TDialogForm::ControlOf(WindowHandle handle) const {
  return handle ? FindControl(*this, handle) : nullptr;
}

bool TDialogForm::WndProc(TMessage& message) {
  if (message.Msg == WM_CLOSE_MSG) {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    if (canClose) ModalResult = mrCancel;
    return true;
  }
  if (message.Msg == WM_COMMAND_MSG && message.LParam == 0) {
    // Enter and Esc, as the dialog keyboard handling reports them.
    uintptr_t id = message.WParam & 0xFFFF;
    TButton* button = nullptr;
    if (id == IDOK_CMD) {
      button = FindButton([](const TButton& b) { return b.Focused(); });
      if (!button) button = FindButton([](const TButton& b) { return b.Default; });
    } else if (id == IDCANCEL_CMD) {
      button = FindButton([](const TButton& b) { return b.Cancel; });
    }
    if (button) button->Click();
    return true;
  }
  if (message.Msg == WM_ACTIVATE_MSG) {
    // The system puts the focus on the frame of a window it activates: a dialog gives it back to
    // the control the user was in when it lost the activation (Alt+Tab away and back).
    Backend& platform = Application->Platform();
    if ((message.WParam & 0xFFFF) == 0) {
      if (TWinControl* focused = ControlOf(platform.FocusedControl())) lastFocus_ = focused->Handle();
      return false;
    }
    TWinControl* last = ControlOf(lastFocus_);
    if (!last || !last->Enabled() || !last->Visible()) return false;
    platform.SetFocus(last->Handle());
    return true;
  }
  if (message.Msg == WM_DPICHANGED_MSG) {
    TakeDpiChange(message);  // the frame, the controls and their fonts, for the new monitor
    return true;
  }
  return TForm::WndProc(message);
}
