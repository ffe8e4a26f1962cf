#pragma once
// A push button that shows a colour swatch and, on a click, lets the user pick a colour in the
// system colour dialog. It paints itself (a raised edge, sunken while pressed, round a framed
// swatch) and does not capture the mouse: while the left button is held, a 100 ms timer watches
// the pointer, and once it has left the button the press is over for good.
#include <cstdint>

#include "framework/conversions.h"
#include "framework/std_controls.h"
#include "framework/timer.h"

// Options handed unchanged to the colour dialog; the values are the platform's flags.
enum TColorDialogOption : uint32_t {
  cdFullOpen = 0x2,
  cdPreventFullOpen = 0x4,
  cdShowHelp = 0x8,
  cdSolidColor = 0x80,
  cdAnyColor = 0x100,
};
using TColorDialogOptions = uint32_t;  // a set of TColorDialogOption

class TSelectColorButton : public TWinControl {
 public:
  TSelectColorButton(TComponent* owner, WindowHandle parent, TBounds bounds = {0, 0, 90, 25});

  TColor Color() const { return FColor; }
  // Repaints at once when the colour changes.
  void SetColor(TColor color);
  TColorDialogOptions Options = 0;
  // Raised after the colour dialog has closed, confirmed or cancelled.
  TNotifyEvent OnClick;

  bool Down() const { return FDown; }
  void Paint();

 protected:
  bool WndProc(TMessage& message) override;

 private:
  void Press();
  void Release();
  void TimerTimer(TObject* sender);

  TColor FColor = clYellow;
  bool FDown = false;
  TTimer* FTimer;
};
