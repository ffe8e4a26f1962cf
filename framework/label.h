#pragma once
// A text label on a form.
#include <string>

#include "framework/component.h"
#include "framework/graphics.h"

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
};
