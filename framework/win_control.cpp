/*
 * The base of the controls that sit on a platform window: it owns the window handle and passes
 * requests on to the application's backend. Bounds are held twice, in 96 DPI units and in device
 * pixels, and a change of DPI works the pixels out again from the 96 DPI values. Events come in
 * through Dispatch, which runs WndProc under the application's guard, and WndProc hands control
 * events to DoEvent.
 */
#include "framework/win_control.h"

#include "framework/application.h"
#include "framework/dpi.h"
#include "framework/form.h"

TWinControl::TWinControl(TComponent* owner, WindowHandle parent, ControlParams params)
    : TComponent(owner),
      parent_(parent),
      visible_(params.visible),
      dpi_(FormDpiOf(owner)),
      left_(params.left),
      top_(params.top),
      width_(params.width),
      height_(params.height) {
  // The members above have already copied the 96 DPI bounds. From here params is turned into
  // device pixels, which is what the backend receives.
  params.parent = parent;
  params.dpi = dpi_;
  params.left = ScaleForDpi(params.left, dpi_);
  params.top = ScaleForDpi(params.top, dpi_);
  params.width = ScaleForDpi(params.width, dpi_);
  params.height = ScaleForDpi(params.height, dpi_);
  device_ = {params.left, params.top, params.width, params.height};
  handle_ = Platform().CreateControl(this, params);
}

TWinControl::~TWinControl() {
  if (handle_) Platform().DestroyWindow(handle_);
}

Backend& TWinControl::Platform() const { return Application->Platform(); }

void TWinControl::SetUpDownRange(int min, int max) { Platform().SetRange(handle_, min, max); }
void TWinControl::SetUpDownPosition(int position) { Platform().SetPosition(handle_, position); }
int TWinControl::UpDownPosition() const { return Platform().Position(handle_); }
void TWinControl::SetTextLimit(int characters) { Platform().SetTextLimit(handle_, characters); }
void TWinControl::SetTextArea(int left, int top, int right, int bottom) {
  Platform().SetTextArea(handle_, left, top, right, bottom);
}
int TWinControl::ClientWidth() const { return Platform().ClientWidth(handle_); }
int TWinControl::ClientHeight() const { return Platform().ClientHeight(handle_); }
int TWinControl::FontHeight() const { return Platform().ControlFontHeight(handle_); }
void TWinControl::PaintSwatch(bool sunken, int32_t color) { Platform().PaintSwatch(handle_, sunken, color); }
void TWinControl::PointerPos(int& x, int& y) const { Platform().CursorPos(handle_, x, y); }
bool TWinControl::PickColor(uint32_t flags, int32_t& color) { return Platform().PickColor(handle_, flags, color); }
namespace {
// A metric the system gives at the screen's resolution, at another.
int AtDpi(int metric, int dpi) {
  const int screen = ScreenDpi();
  // Rounds to the nearest pixel: a metric of 17 on a 96 DPI screen becomes (17 * 144 + 48) / 96 =
  // 26 at 144. The product is taken in long long so that it cannot overflow an int.
  return screen == dpi ? metric : static_cast<int>((static_cast<long long>(metric) * dpi + screen / 2) / screen);
}
}  // namespace

int TWinControl::SystemFontHeight() const { return AtDpi(Platform().SystemFontHeight(), dpi_); }
int TWinControl::BorderHeight() const { return AtDpi(Platform().BorderHeight(), dpi_); }
int TWinControl::ScrollArrowWidth() const { return AtDpi(Platform().ScrollArrowWidth(), dpi_); }
int TWinControl::ScrollArrowHeight() const { return AtDpi(Platform().ScrollArrowHeight(), dpi_); }
void TWinControl::Beep() { Application->Platform().Beep(); }

std::string TWinControl::Caption() const { return Platform().ControlText(handle_); }

void TWinControl::SetCaption(const std::string& caption) { Platform().SetControlText(handle_, caption); }

void TWinControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Platform().EnableControl(handle_, enabled);
}

void TWinControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Platform().ShowWindow(handle_, visible);
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  device_ = {ScaleForDpi(left, dpi_), ScaleForDpi(top, dpi_), ScaleForDpi(width, dpi_),
             ScaleForDpi(height, dpi_)};
  Platform().SetBounds(handle_, device_.left, device_.top, device_.width, device_.height);
}

int TWinControl::TextWidthNeeded() const {
  const int dpi = dpi_ > 0 ? dpi_ : 96;
  // Rounds up, so that a width set from this result is not short of the text: 101 pixels at 144
  // DPI are 67.3 units and give 68.
  return (Platform().TextWidthNeeded(handle_) * 96 + dpi - 1) / dpi;
}

void TWinControl::ChangeDpi(int dpi) {
  if (dpi != dpi_) {
    dpi_ = dpi;
    Platform().SetControlDpi(handle_, dpi);
    // dpi_ must be new by now, as SetBounds scales with it. Starting from the 96 DPI values keeps
    // rounding errors from adding up over repeated changes.
    SetBounds(left_, top_, width_, height_);
  }
  TComponent::ChangeDpi(dpi);
}

void TWinControl::SetDeviceBounds(int left, int top, int width, int height) {
  const int dpi = dpi_;
  // Rounds to the nearest unit, so 101 pixels at 144 DPI become 67. The exact pixels are kept in
  // device_ and sent to the window; a later change of DPI starts from the rounded units.
  auto to96 = [dpi](int v) { return static_cast<int>((static_cast<long long>(v) * 96 + dpi / 2) / dpi); };
  left_ = to96(left);
  top_ = to96(top);
  width_ = to96(width);
  height_ = to96(height);
  device_ = {left, top, width, height};
  Platform().SetBounds(handle_, left, top, width, height);
}

void TWinControl::SetFocus() { Platform().SetFocus(handle_); }

// Without the handle test, a control with no window would match a backend answer of 0.
bool TWinControl::Focused() const { return handle_ && Platform().FocusedControl() == handle_; }

bool TWinControl::Dispatch(TMessage& message) {
  // Stays false when an error cuts WndProc short, so the message then counts as not handled.
  bool handled = false;
  Application->Guarded([&] { handled = WndProc(message); });
  return handled;
}

bool TWinControl::WndProc(TMessage& message) {
  if (message.Msg == CN_EVENT_MSG) {
    DoEvent(static_cast<ControlEvent>(message.WParam));
    return true;
  }
  return false;
}
