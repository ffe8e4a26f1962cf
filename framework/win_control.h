#pragma once
// Windowed controls on a form: a child window with bounds, caption, enabled and visible state,
// a place in the tab order (its creation order within its parent) and the keyboard focus.
// Bounds are given at 96 DPI and scaled to the resolution of the form the control lies on.
#include <string>

#include "framework/backend.h"
#include "framework/component.h"
#include "framework/control_messages.h"

class TWinControl : public TComponent, public WindowSink {
 public:
  // parent: the window the control sits in (a form's or another control's handle).
  TWinControl(TComponent* owner, WindowHandle parent, ControlParams params);
  ~TWinControl() override;

  WindowHandle Handle() const { return handle_; }
  WindowHandle ParentHandle() const { return parent_; }

  std::string Caption() const;
  void SetCaption(const std::string& caption);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

  // Bounds at 96 DPI.
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetBounds(int left, int top, int width, int height);
  // Bounds in pixels at the control's resolution, for layouts worked out from the platform's
  // metrics.
  void SetDeviceBounds(int left, int top, int width, int height);
  int DeviceLeft() const { return device_.left; }
  int DeviceTop() const { return device_.top; }
  int DeviceWidth() const { return device_.width; }
  int DeviceHeight() const { return device_.height; }

  void SetFocus();
  bool Focused() const;
  // The width at 96 DPI (rounded up) the control needs to show its whole text in its font.
  int TextWidthNeeded() const;

  // The resolution the control is laid out for: its form's.
  int Dpi() const { return dpi_; }
  // Its form moved to a monitor of another resolution: bounds, font and the system's sizes
  // are made anew for it, and so are those of the controls it owns.
  void ChangeDpi(int dpi) override;

  bool Dispatch(TMessage& message) override;

 protected:
  // Messages of the control's window, before the platform's own handling; true when handled.
  virtual bool WndProc(TMessage& message);
  // A notification of the control (click, change, scroll).
  virtual void DoEvent(ControlEvent) {}

  // What the program's own controls ask of the system for their window.
  void SetUpDownRange(int min, int max);
  void SetUpDownPosition(int position);
  int UpDownPosition() const;
  void SetTextLimit(int characters);
  void SetTextArea(int left, int top, int right, int bottom);
  int ClientWidth() const;
  int ClientHeight() const;
  int FontHeight() const;
  void PaintSwatch(bool sunken, int32_t color);
  // The pointer in the control's client coordinates.
  void PointerPos(int& x, int& y) const;
  // The colour dialog over the control; false when the user cancelled it.
  bool PickColor(uint32_t flags, int32_t& color);
  // The system's metrics at the control's resolution.
  int SystemFontHeight() const;
  int BorderHeight() const;
  int ScrollArrowWidth() const;
  int ScrollArrowHeight() const;
  static void Beep();
  // For the framework's own controls; the subsystems' controls use the operations above.
  Backend& Platform() const;

 private:

  WindowHandle parent_;
  WindowHandle handle_ = 0;
  bool enabled_ = true;
  bool visible_ = true;
  int dpi_;
  int left_, top_, width_, height_;
  struct {
    int left, top, width, height;
  } device_;  // the same bounds in the screen's pixels
};
