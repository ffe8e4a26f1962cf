#include "framework/painted_label.h"

#include "framework/application.h"
#include "framework/dpi.h"

TPaintedLabel::~TPaintedLabel() {
  if (handle_) Application->Platform().DestroyTextControl(handle_);
}

void TPaintedLabel::CreateWindowOn(WindowHandle parent) {
  if (handle_) Application->Platform().DestroyTextControl(handle_);
  handle_ = Application->Platform().CreateTextControl(parent, this, ScaleToScreen(Left),
                                                      ScaleToScreen(Top), ScaleToScreen(Width),
                                                      ScaleToScreen(Height));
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
  Application->Platform().SetTextLook(handle_, look);
}

bool TPaintedLabel::Dispatch(TMessage& message) {
  if (message.Msg == WM_NCDESTROY_MSG) {
    handle_ = 0;  // gone with its parent
    return false;
  }
  bool handled = false;
  Application->Guarded([&] { handled = WndProc(message); });
  return handled;
}
