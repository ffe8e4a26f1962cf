#pragma once
// A text label on a form.
#include <string>

#include "framework/component.h"
#include "framework/graphics.h"
#include "framework/mouse.h"

class TLabel : public TComponent {
 public:
  explicit TLabel(TComponent* owner) : TComponent(owner) {}
  std::string Caption;
  TFont Font;
  TColor Color = clBtnFace;  // background
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool Transparent = false;
  bool AutoSize = true;
  bool RightAligned = false;
  // A label has no window: a press on it reaches the form that draws it, which passes it on.
  TMouseEvent OnMouseDown;
};
