/*
 * Keeps a backend text control in step with the label's fields. CreateWindowOn makes the control,
 * replacing an earlier one, and Repaint sends it the whole look at once. A changed field therefore
 * shows only after the next Repaint.
 */
#include "framework/painted_label.h"

#include "framework/application.h"
#include "framework/dpi.h"
#include "framework/form.h"

TPaintedLabel::~TPaintedLabel() {
  if (handle_) Application->Platform().DestroyTextControl(handle_);
}

void TPaintedLabel::CreateWindowOn(WindowHandle parent) {
  if (handle_) Application->Platform().DestroyTextControl(handle_);
  dpi_ = FormDpiOf(this);
  handle_ = Application->Platform().CreateTextControl(parent, this, ScaleForDpi(Left, dpi_),
                                                      ScaleForDpi(Top, dpi_), ScaleForDpi(Width, dpi_),
                                                      ScaleForDpi(Height, dpi_));
  Repaint();
}

void TPaintedLabel::ChangeDpi(int dpi) {
  TLabel::ChangeDpi(dpi);
  if (!handle_ || dpi == dpi_) return;
  // Stored before Repaint, which sends dpi_ as part of the look.
  dpi_ = dpi;
  // Scaled anew from the 96 DPI fields, so rounding does not add up over several moves.
  Application->Platform().SetBounds(handle_, ScaleForDpi(Left, dpi), ScaleForDpi(Top, dpi),
                                    ScaleForDpi(Width, dpi), ScaleForDpi(Height, dpi));
  Repaint();
}

void TPaintedLabel::Repaint() {
  if (!handle_) return;
  Backend::TextLook look;
  look.text = Caption;
  look.font = FontSpec{Font.Name, Font.Size, Font.Bold, Font.Color, Font.Height, Font.Underline};
  look.backColor = Color;
  look.handCursor = Cursor == TCursor::HandPoint;
  look.applicationIcon = ApplicationIcon;
  look.dpi = dpi_;
  Application->Platform().SetTextLook(handle_, look);
}

bool TPaintedLabel::Dispatch(TMessage& message) {
  if (message.Msg == WM_NCDESTROY_MSG) {
    // Cleared so that the destructor and Repaint leave the destroyed window alone.
    handle_ = 0;  // gone with its parent
    return false;
  }
  bool handled = false;
  Application->Guarded([&] { handled = WndProc(message); });
  return handled;
}
