// The pop-up meter: the main form shown as a small panel at the pointer, listing the five
// figures; dragged with the left button, hidden with the right, optionally on the wallpaper.
#include "app/main_form.h"
#include "framework/mouse.h"

void TMainForm::Timer1Timer(TObject*) {
  if (!FDblClicked) {
    if (!Visible()) {
      L_MeterValue->Caption = MeterValuesText(CurrentFigures());
      PlaceMeterAtPointer();
    }
    SetVisible(!Visible());
  }
  Timer1->SetEnabled(false);
}

void TMainForm::PlaceMeterAtPointer() {
  const ScreenPoint p = CursorPos();
  const ScreenPoint screen = ScreenSize();
  // Top-left at the pointer; moved left to stay on the screen, or above the pointer when it
  // would run off the bottom.
  const int left = p.x + Width() > screen.x ? screen.x - Width() : p.x;
  const int top = p.y + Height() > screen.y ? p.y - Height() : p.y;
  SetBounds(left, top, Width(), Height());
}

void TMainForm::FormMouseDown(TObject*, TMouseButton button, int, int) {
  if (button == TMouseButton::Left)
    DragWithMouse();
  else if (button == TMouseButton::Right)
    Hide();
}

bool TMainForm::EraseMeterBackground(TMessage& message) {
  if (!FTransparent) return false;  // erased in the window's colour
  EraseWithWallpaper(message.WParam);
  message.Result = 1;
  return true;
}

void TMainForm::MeterMoved() {
  // The wallpaper behind the figures is that of the new place.
  if (FTransparent) Invalidate();
}
