#include "framework/form.h"

#include <vector>

#include "framework/dpi.h"
#include "framework/label.h"
#include "framework/painted_label.h"

TForm::TForm(TComponent* owner) : TForm(owner, WindowParams{}) {}

TForm::TForm(TComponent* owner, const WindowParams& params)
    : TComponent(owner), dpi_(params.dpi > 0 ? params.dpi : MonitorDpiAt({params.left, params.top})) {
  WindowParams laidOut = params;
  laidOut.dpi = dpi_;
  handle_ = Application->Platform().CreateFormWindow(this, laidOut);
}

int FormDpiOf(const TComponent* component) {
  for (; component; component = component->Owner())
    if (auto* form = dynamic_cast<const TForm*>(component)) return form->Dpi();
  return ScreenDpi();
}

int TForm::Scale(int value96) const { return ScaleForDpi(value96, dpi_); }

bool TForm::LayOutForDpi(int dpi) {
  if (dpi <= 0 || dpi == dpi_) return false;
  dpi_ = dpi;
  ChangeDpi(dpi);
  Invalidate();
  return true;
}

void TForm::TakeDpiChange(const TMessage& message) {
  const auto* bounds = reinterpret_cast<const SuggestedBounds*>(message.LParam);
  if (!LayOutForDpi(DpiOf(message.WParam))) return;
  if (bounds)
    SetBounds(bounds->left, bounds->top, bounds->right - bounds->left, bounds->bottom - bounds->top);
}

TForm::~TForm() {
  DoDestroy();
  Application->FormDestroyed(this);
  if (handle_) Application->Platform().DestroyWindow(handle_);
}

void TForm::DoDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (OnDestroy) Application->Guarded([this] { OnDestroy(this); });
}

void TForm::AfterConstruction() {
  LoadComponents();
  if (OnCreate) Application->Guarded([this] { OnCreate(this); });
}

void TForm::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Backend& platform = Application->Platform();
  // When the window the user works in hides, Windows gives the foreground back to the window
  // that had it before. Wine gives the keyboard to its taskbar, and the next tray menu, owned
  // by a hidden window, would see no key: there the desktop takes it first, as a click would.
  if (!visible && platform.RunningUnderWine() && platform.IsForegroundWindow(handle_))
    platform.SetForegroundToDesktop();
  platform.ShowWindow(handle_, visible);
}

void TForm::SetColor(int32_t color) {
  color_ = color;
  Application->Platform().SetWindowColor(handle_, color);
}

void TForm::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Application->Platform().SetBounds(handle_, left, top, width, height);
}

void TForm::Close() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  if (!canClose) return;
  if (Application->MainForm() == this)
    Application->Terminate();
  else
    Hide();
}

bool TForm::Dispatch(TMessage& message) {
  bool handled = false;
  Application->Guarded([&] { handled = WndProc(message); });
  return handled;
}

bool TForm::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_CLOSE_MSG:
      Close();
      return true;
    case WM_PAINT_MSG:
      Paint();
      return true;
    case WM_LBUTTONDOWN_MSG:
      MouseDown(TMouseButton::Left, MouseX(message.LParam), MouseY(message.LParam));
      return true;
    case WM_RBUTTONDOWN_MSG:
      MouseDown(TMouseButton::Right, MouseX(message.LParam), MouseY(message.LParam));
      return true;
    case WM_MBUTTONDOWN_MSG:
      MouseDown(TMouseButton::Middle, MouseX(message.LParam), MouseY(message.LParam));
      return true;
    default:
      return false;
  }
}

void TForm::Invalidate() { Application->Platform().InvalidateWindow(handle_); }

void TForm::SetForeground() { Application->Platform().SetForegroundWindow(handle_); }

void TForm::DragWithMouse() { Application->Platform().BeginWindowDrag(handle_); }

void TForm::EraseWithWallpaper(uintptr_t dc) {
  Application->Platform().EraseWithWallpaper(handle_, dc);
}

WindowText TForm::LabelText(const TLabel& label) const {
  WindowText t;
  t.text = label.Caption;
  t.font = FontSpec{label.Font.Name, label.Font.Size, label.Font.Bold, label.Font.Color,
                    label.Font.Height, label.Font.Underline};
  t.rightAligned = label.RightAligned;
  // The backend sizes a font given in points for the screen's resolution; on a screen of
  // another, the form gives the height itself.
  if (!t.font.height && dpi_ != ScreenDpi()) t.font.height = PointsToPixels(t.font.size, dpi_);
  const ScreenPoint size = Application->Platform().MeasureText(label.Caption, t.font);
  t.top = Scale(label.Top);
  t.bottom = t.top + size.y;
  if (label.RightAligned) {
    // Sizing itself to its text, a right-aligned label keeps its right edge where it is.
    t.right = Scale(label.Left + label.Width);
    t.left = label.AutoSize ? t.right - size.x : Scale(label.Left);
  } else {
    t.left = Scale(label.Left);
    t.right = label.AutoSize ? t.left + size.x : Scale(label.Left + label.Width);
  }
  return t;
}

namespace {
// A label the form draws itself; one with a window of its own draws itself there (drawn by the
// form too, a text wider than its window would show twice, the part outside its window left on
// the form).
TLabel* DrawnLabel(TComponent* component) {
  auto* label = dynamic_cast<TLabel*>(component);
  return label && !dynamic_cast<TPaintedLabel*>(label) ? label : nullptr;
}
}  // namespace

void TForm::Paint() {
  std::vector<WindowText> texts;
  for (int i = 0; i < ComponentCount(); ++i)
    if (TLabel* label = DrawnLabel(Components(i))) texts.push_back(LabelText(*label));
  std::vector<WindowFill> fills;
  AddDrawing(fills, texts);
  Application->Platform().PaintWindow(handle_, fills, texts);
}

void TForm::MouseDown(TMouseButton button, int x, int y) {
  for (int i = ComponentCount() - 1; i >= 0; --i) {  // the label drawn last lies on top
    TLabel* label = DrawnLabel(Components(i));
    if (!label || !label->OnMouseDown) continue;
    const WindowText box = LabelText(*label);
    if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) {
      TMouseEvent handler = label->OnMouseDown;
      handler(label, button, x, y);
      return;
    }
  }
  TMouseEvent handler = OnMouseDown;
  if (handler) handler(this, button, x, y);
}
