#pragma once
// TLightLabel: a text label that behaves like a hyperlink. It has three looks (a background
// colour and a font each): the default look at rest, the light look while the pointer is over
// it and the click look while a mouse button is held on it. A click hands its target to the
// shell with the action "open" and then raises OnClick.
#include <string>

#include "framework/graphics.h"
#include "framework/painted_label.h"
#include "framework/pointer.h"

// How the target handed to the shell is formed.
enum TJumpType {
  jtNone = 0,     // nothing is opened
  jtCust = 1,     // JumpTo as it is
  jtHome = 2,     // JumpTo as it is (a web address)
  jtMail = 3,     // "mailto:" + JumpTo
  jtFile = 4,     // "file:///" + JumpTo
  jtCaption = 5,  // the label's Caption, whatever JumpTo holds
};

class TLightLabel : public TPaintedLabel {
 public:
  explicit TLightLabel(TComponent* owner);

  // Looks. Changes to the light and click looks and to the three flags show at the next
  // pointer or mouse event.
  TColor LightColor = clBtnFace;
  TFont LightFont;  // not taken from the label's font: the toolkit's default, blue, underlined
  bool LightEnabled = true;
  TColor ClickColor = clBtnFace;
  TFont ClickFont;  // the label's font, red
  bool ClickEnabled = true;
  // The default look shows at once when DefaultEnabled.
  TColor DefaultColor() const { return defaultColor_; }
  void SetDefaultColor(TColor color);
  const TFont& DefaultFont() const { return defaultFont_; }
  void SetDefaultFont(const TFont& font);
  // Whether leaving the label shows the default look, and whether changes to DefaultColor and
  // DefaultFont show at once.
  bool DefaultEnabled = true;

  TJumpType JumpType = jtCust;
  std::string JumpTo;

  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TNotifyEvent OnClick;  // after the target has been opened

  // True while the pointer is over the label.
  bool Hover() const { return hover_; }

  // The pointer and button messages of the label's area (see framework/pointer.h). A click is a
  // left press and release both on the label; a release elsewhere ends the press without one.
  // Returns true for the messages the label handles.
  bool HandlePointerMessage(const TMessage& message);

 protected:
  bool WndProc(TMessage& message) override { return HandlePointerMessage(message); }

 private:
  void MouseEnter();
  void MouseLeave();
  void MouseDown(TMouseButton button, int x, int y);
  void MouseUp(TMouseButton button, int x, int y);
  void Click();
  void ApplyLook(TColor color, const TFont& font);
  void ApplyLight() { ApplyLook(LightColor, LightFont); }
  void ApplyDefault() { ApplyLook(defaultColor_, defaultFont_); }
  // Opens the target that JumpType and JumpTo (or the caption) make.
  void Jump();

  TColor defaultColor_ = clBtnFace;
  TFont defaultFont_;
  bool hover_ = false;
  bool leftPressed_ = false;
};
