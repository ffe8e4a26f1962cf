/*
 * Tracks a press on a colour button from mouse down to release and asks for a colour if the press
 * still holds. Press starts the timer, TimerTimer cancels the press once it finds the pointer
 * outside, and Release opens the dialog only if FDown is still set.
 */
#include "controls/select_color_button.h"

namespace {
ControlParams SwatchParams(TBounds b) {
  ControlParams p;
  p.kind = ControlKind::Swatch;
  p.left = b.left;
  p.top = b.top;
  p.width = b.width;
  p.height = b.height;
  return p;
}
}  // namespace

TSelectColorButton::TSelectColorButton(TComponent* owner, WindowHandle parent, TBounds bounds)
    : TWinControl(owner, parent, SwatchParams(bounds)) {
  FTimer = new TTimer(this);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(100);
  FTimer->SetOnTimer([this](TObject* sender) { TimerTimer(sender); });
  Paint();
}

void TSelectColorButton::SetColor(TColor color) {
  if (color == FColor) return;
  FColor = color;
  Paint();
}

void TSelectColorButton::Paint() { Platform().PaintSwatch(Handle(), FDown, FColor); }

bool TSelectColorButton::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_LBUTTONDOWN_MSG:
    // The second press of a quick pair arrives as a double click and must count too.
    case WM_LBUTTONDBLCLK_MSG:
      Press();
      return true;
    case WM_LBUTTONUP_MSG:
      Release();
      return true;
    default:
      return TWinControl::WndProc(message);
  }
}

void TSelectColorButton::Press() {
  FTimer->SetEnabled(true);
  FDown = true;
  Paint();
}

void TSelectColorButton::TimerTimer(TObject*) {
  int x = 0, y = 0;
  Platform().CursorPos(Handle(), x, y);
  // Inclusive: the pixel just past the right or lower edge still counts as inside.
  if (x < 0 || y < 0 || x > DeviceWidth() || y > DeviceHeight()) {
    FDown = false;
    Paint();
    // With the timer off, coming back with the button held does not press it again.
    FTimer->SetEnabled(false);
  }
}

void TSelectColorButton::Release() {
  // Stopped first, so that no tick lifts the button while the dialog is open.
  FTimer->SetEnabled(false);
  if (!FDown) {
    Paint();
    return;
  }
  // The dialog starts from black, not from this button's colour, with no custom colours.
  int32_t chosen = 0;
  if (Platform().PickColor(Handle(), Options, chosen)) FColor = chosen;
  FDown = false;
  Paint();
  if (OnClick) OnClick(this);
}
