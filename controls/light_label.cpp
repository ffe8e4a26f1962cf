/*
 * Switches a label between three looks as pointer messages arrive and opens its target on a click.
 * HandlePointerMessage turns a message into calls of the private handlers, which pick a look and
 * raise the events. After construction, changes of look go through ApplyLook, which sets the
 * label's own Color and Font and repaints. hover_ decides which look to restore when a button
 * comes up, and leftPressed_ whether a release can be a click.
 */
#include "controls/light_label.h"

#include "framework/shell.h"

namespace {
TFont WithoutStyle(TFont font, TColor color) {
  font.Bold = false;
  font.Underline = false;
  font.Color = color;
  return font;
}
}  // namespace

TLightLabel::TLightLabel(TComponent* owner) : TPaintedLabel(owner) {
  LightFont.Color = clBlue;
  LightFont.Underline = true;
  defaultFont_ = WithoutStyle(Font, clBlue);
  ClickFont = WithoutStyle(Font, clRed);
  Color = defaultColor_;
  Font = defaultFont_;
}

void TLightLabel::SetDefaultColor(TColor color) {
  if (color == defaultColor_) return;
  defaultColor_ = color;
  // The font on show is kept, so only the background changes.
  if (DefaultEnabled) ApplyLook(defaultColor_, Font);
}

void TLightLabel::SetDefaultFont(const TFont& font) {
  if (&font == &defaultFont_) return;
  defaultFont_ = font;
  if (DefaultEnabled) ApplyLook(Color, defaultFont_);
}

void TLightLabel::ApplyLook(TColor color, const TFont& font) {
  if (color == Color && font == Font) return;
  Color = color;
  Font = font;
  Repaint();
}

bool TLightLabel::HandlePointerMessage(const TMessage& message) {
  const int x = MouseX(message.LParam), y = MouseY(message.LParam);
  switch (message.Msg) {
    case CM_POINTERENTER_MSG:
      MouseEnter();
      return true;
    case CM_POINTERLEAVE_MSG:
      MouseLeave();
      return true;
    case WM_LBUTTONDOWN_MSG:
      leftPressed_ = true;
      MouseDown(TMouseButton::Left, x, y);
      return true;
    case WM_RBUTTONDOWN_MSG:
      MouseDown(TMouseButton::Right, x, y);
      return true;
    case WM_MBUTTONDOWN_MSG:
      MouseDown(TMouseButton::Middle, x, y);
      return true;
    case WM_LBUTTONUP_MSG: {
      // The far edges are outside: on a label 163 wide, x = 162 can click and x = 163 cannot.
      const bool click = leftPressed_ && x >= 0 && y >= 0 && x < Width && y < Height;
      leftPressed_ = false;
      MouseUp(TMouseButton::Left, x, y);
      // Comes after MouseUp, so the click look is gone before the target opens and OnClick runs.
      if (click) Click();
      return true;
    }
    case WM_RBUTTONUP_MSG:
      MouseUp(TMouseButton::Right, x, y);
      return true;
    case WM_MBUTTONUP_MSG:
      MouseUp(TMouseButton::Middle, x, y);
      return true;
    default:
      return false;
  }
}

void TLightLabel::MouseEnter() {
  hover_ = true;
  if (LightEnabled) ApplyLight();
  if (OnMouseEnter) OnMouseEnter(this);
}

void TLightLabel::MouseLeave() {
  hover_ = false;
  if (DefaultEnabled) ApplyDefault();
  if (OnMouseLeave) OnMouseLeave(this);
}

void TLightLabel::MouseDown(TMouseButton button, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, x, y);
  if (ClickEnabled) ApplyLook(ClickColor, ClickFont);
}

void TLightLabel::MouseUp(TMouseButton button, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, x, y);
  // Back to the look the pointer's place calls for, whatever the flags say.
  if (hover_)
    ApplyLight();
  else
    ApplyDefault();
}

void TLightLabel::Click() {
  Jump();
  if (OnClick) OnClick(this);
}

void TLightLabel::Jump() {
  // Indexed by JumpType, so the order must follow the enum: jtMail is 3 and picks "mailto:". The
  // range test below keeps other values out of the table.
  static const char* const kPrefix[] = {"", "", "", "mailto:", "file:///", ""};
  if (!JumpTo.empty() && JumpType >= jtCust && JumpType <= jtFile)
    ShellOpen(kPrefix[JumpType] + JumpTo);
  if (JumpType == jtCaption && !Caption.empty()) ShellOpen(Caption);
}
