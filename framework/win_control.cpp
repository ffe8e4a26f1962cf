#include "framework/win_control.h"

#include "framework/application.h"
#include "framework/dpi.h"

TWinControl::TWinControl(TComponent* owner, WindowHandle parent, ControlParams params)
    : TComponent(owner),
      parent_(parent),
      visible_(params.visible),
      left_(params.left),
      top_(params.top),
      width_(params.width),
      height_(params.height) {
  params.parent = parent;
  params.left = ScaleToScreen(params.left);
  params.top = ScaleToScreen(params.top);
  params.width = ScaleToScreen(params.width);
  params.height = ScaleToScreen(params.height);
  device_ = {params.left, params.top, params.width, params.height};
  handle_ = Platform().CreateControl(this, params);
}

TWinControl::~TWinControl() {
  if (handle_) Platform().DestroyWindow(handle_);
}

Backend& TWinControl::Platform() const { return Application->Platform(); }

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
  device_ = {ScaleToScreen(left), ScaleToScreen(top), ScaleToScreen(width), ScaleToScreen(height)};
  Platform().SetBounds(handle_, device_.left, device_.top, device_.width, device_.height);
}

void TWinControl::SetDeviceBounds(int left, int top, int width, int height) {
  const int dpi = ScreenDpi();
  auto to96 = [dpi](int v) { return static_cast<int>((static_cast<long long>(v) * 96 + dpi / 2) / dpi); };
  left_ = to96(left);
  top_ = to96(top);
  width_ = to96(width);
  height_ = to96(height);
  device_ = {left, top, width, height};
  Platform().SetBounds(handle_, left, top, width, height);
}

void TWinControl::SetFocus() { Platform().SetFocus(handle_); }

bool TWinControl::Focused() const { return handle_ && Platform().FocusedControl() == handle_; }

bool TWinControl::Dispatch(TMessage& message) {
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
