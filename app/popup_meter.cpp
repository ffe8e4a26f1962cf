// The pop-up meter: the main form shown as a small panel at the pointer, listing the five
// figures; dragged with the left button, hidden with the right, optionally on the wallpaper.
#include <cstdlib>

#include "app/history_graph.h"
#include "app/main_form.h"
#include "framework/desktop.h"
#include "framework/dpi.h"
#include "framework/mouse.h"

namespace {
// Both columns are drawn in 9 points; a value too wide for that takes them down together, so
// that the rows stay level, to no less than this.
constexpr int kMeterPoints = 9;
constexpr int kSmallestMeterPoints = 6;
constexpr int kMeterColumnGap = 3;  // pixels at 96 DPI between the names and the widest value
// How far the pointer may move between press and release for a click, as the system's drag
// threshold is by default.
constexpr int kClickSlop = 4;
}  // namespace

void TMainForm::ShowMeterValues(const Figures& figures) {
  L_MeterValue->Caption = MeterValuesText(figures);
  FitMeterColumns();
}

void TMainForm::FitMeterColumns() {
  // The values grow to the left from their right edge at x = 68: a long one (free memory on a
  // large machine) would run into the names and read as another number.
  for (int points = kMeterPoints; points >= kSmallestMeterPoints; --points) {
    L_Meter->Font.Size = L_MeterValue->Font.Size = points;
    if (LabelText(*L_MeterValue).left >= LabelText(*L_Meter).right + Scale(kMeterColumnGap)) return;
  }
}

void TMainForm::Timer1Timer(TObject*) {
  if (!FDblClicked) {
    if (!Visible()) {
      ShowMeterValues(CurrentFigures());
      PlaceMeterAtPointer();
    }
    SetVisible(!Visible());
  }
  Timer1->SetEnabled(false);
}

void TMainForm::PlaceMeterAtPointer() { PlaceMeterAt(CursorPos()); }

void TMainForm::PlaceMeterAt(ScreenPoint p) {
  // The work area of the monitor under the pointer, wherever that monitor lies (left of or
  // above the primary one its coordinates are negative).
  const TScreenRect area = WorkAreaAt(p);
  // Laid out for that monitor's resolution before it is kept inside its area: at the one it was
  // last on, it would be kept in at one size and then scaled by the system once there.
  if (LayOutForDpi(MonitorDpiAt(p))) FitMeterColumns();
  // 80 × 75 (larger with the graph) at the resolution of the form's screen. Top-left at the
  // pointer; moved left to stay in the area, or above the pointer when it would run off the
  // bottom; never past its left or top edge.
  const int width = Scale(MeterSize(historyGraph_).width), height = Scale(MeterSize(historyGraph_).height);
  int left = p.x + width > area.right ? area.right - width : p.x;
  int top = p.y + height > area.bottom ? p.y - height : p.y;
  if (left < area.left) left = area.left;
  if (top < area.top) top = area.top;
  SetBounds(left, top, width, height);
}

void TMainForm::FormMouseDown(TObject*, TMouseButton button, int x, int y) {
  if (button == TMouseButton::Left) {
    // Any press drags the meter (the system's move loop returns once the button is up). The line
    // under the graph says what the latest run did: a click on it, a press that did not become
    // a drag, opens the details.
    const ScreenPoint pressed = CursorPos();
    DragWithMouse();
    const ScreenPoint released = CursorPos();
    const bool click =
        std::abs(released.x - pressed.x) <= kClickSlop && std::abs(released.y - pressed.y) <= kClickSlop;
    if (click && OnHistoryLine(x, y) && LastRunDialog) LastRunDialog();
  } else if (button == TMouseButton::Right)
    Hide();
}

bool TMainForm::EraseMeterBackground(TMessage& message) {
  if (!MeterOnWallpaper()) return false;  // erased in the window's colour
  EraseWithWallpaper(message.WParam);
  message.Result = 1;
  return true;
}

void TMainForm::MeterMoved() {
  // The wallpaper behind the figures is that of the new place.
  if (MeterOnWallpaper()) Invalidate();
}

void TMainForm::MeterDpiChanged(const TMessage& message) {
  // The window's labels are painted by the form itself, so the suggested bounds and the new
  // resolution are all it needs; the values may fit in another size there.
  TakeDpiChange(message);
  FitMeterColumns();
}
