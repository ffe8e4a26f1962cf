#pragma once
// A label that is a window of its own on a form: the backend paints its Caption in its Font on
// its Color, and its pointer messages come to WndProc. Left, Top, Width and Height are at 96 DPI
// and scaled to its form's resolution, and so is a font given in points.
#include "framework/backend.h"
#include "framework/label.h"
#include "framework/pointer.h"

class TPaintedLabel : public TLabel, public WindowSink {
 public:
  explicit TPaintedLabel(TComponent* owner) : TLabel(owner) {}
  ~TPaintedLabel() override;

  TCursor Cursor = TCursor::Default;
  // Shows the program's main icon, stretched to the label's size, instead of the caption.
  bool ApplicationIcon = false;

  // Makes the label's window on the parent window and shows the label in it.
  void CreateWindowOn(WindowHandle parent);
  WindowHandle Handle() const { return handle_; }
  // Shows the current Caption, Font, Color and Cursor.
  void Repaint();
  // Its form moved to a monitor of another resolution: its window and font are made for it.
  void ChangeDpi(int dpi) override;

  bool Dispatch(TMessage& message) override;

 protected:
  virtual bool WndProc(TMessage&) { return false; }

 private:
  WindowHandle handle_ = 0;
  int dpi_ = 0;
};
