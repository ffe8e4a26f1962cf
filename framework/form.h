#pragma once
// Forms: a top-level window owned by the application window, with the form events the program
// uses. Subclasses handle further window messages by overriding WndProc.
#include <functional>
#include <string>
#include <vector>

#include "framework/backend.h"
#include "framework/component.h"
#include "framework/mouse.h"

class TLabel;

using TCloseQueryEvent = std::function<void(TObject* sender, bool& canClose)>;

class TForm : public TComponent, public WindowSink {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  WindowHandle Handle() const { return handle_; }

  bool Visible() const { return visible_; }
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  void SetVisible(bool visible);

  int32_t Color() const { return color_; }
  void SetColor(int32_t color);
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetBounds(int left, int top, int width, int height);
  void SetWidth(int width) { SetBounds(left_, top_, width, height_); }
  void SetHeight(int height) { SetBounds(left_, top_, width_, height); }

  // The resolution the form is laid out for: that of the monitor it was made on, then that of
  // the monitor it was placed on (LayOutForDpi) or the system moved it to (TakeDpiChange).
  int Dpi() const { return dpi_; }
  // A length given at 96 DPI, at the form's resolution.
  int Scale(int value96) const;

  // Asks OnCloseQuery; when the form may close, the main form ends the application and any
  // other form hides.
  void Close();

  // A mouse button pressed on the window; a press on a label with a handler of its own goes to
  // the label instead. x, y in client coordinates.
  TMouseEvent OnMouseDown;

  // The window is painted anew (its labels and background).
  void Invalidate();
  // Makes the window the foreground window (also while it is hidden).
  void SetForeground();
  // Lets the window follow the mouse while the left button stays down (the system's move loop).
  void DragWithMouse();
  // Paints the desktop wallpaper lying under the window into the background being erased
  // (the device context of WM_ERASEBKGND).
  void EraseWithWallpaper(uintptr_t dc);
  // Where and how a label of this form is painted, at the screen's resolution.
  WindowText LabelText(const TLabel& label) const;

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TCloseQueryEvent OnCloseQuery;

  // Applies the stored state (LoadComponents) and then runs OnCreate; an error raised by
  // OnCreate is shown by the application. Called once by CreateForm.
  void AfterConstruction();

  bool Dispatch(TMessage& message) override;

 protected:
  // A form whose window is made with these parameters (dialogs).
  TForm(TComponent* owner, const WindowParams& params);
  virtual bool WndProc(TMessage& message);
  // Runs OnDestroy once; the destructor calls it too, but a subclass whose handler uses its
  // own members calls it first in its own destructor.
  void DoDestroy();
  // WM_PAINT: the labels of the form, in creation order, and what AddDrawing adds.
  void Paint();
  // Pictures and texts a form draws besides its labels: fills under every text, texts after
  // the labels.
  virtual void AddDrawing(std::vector<WindowFill>&, std::vector<WindowText>&) {}
  void MouseDown(TMouseButton button, int x, int y);
  // WM_DPICHANGED: the form takes the new resolution and the bounds the system suggests for it,
  // its components lay themselves out again (ChangeDpi), and it is painted anew. A form laid
  // out for that resolution already (LayOutForDpi, before it was moved there) keeps its bounds.
  void TakeDpiChange(const TMessage& message);
  // Lays the form and its components out for a resolution, before the form is placed on a
  // monitor of it; true when that changed the resolution.
  bool LayOutForDpi(int dpi);

 private:
  WindowHandle handle_ = 0;
  bool visible_ = false;
  bool destroyed_ = false;
  int32_t color_ = 0x00C0C0C0;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  int dpi_;
};

// The resolution of the form the component lies on (through its owners), else the screen's.
int FormDpiOf(const TComponent* component);

// Creates a form owned by the application; the first one becomes the main form.
template <class F, class... Args>
F* CreateForm(Args&&... args);

#include "framework/application.h"

template <class F, class... Args>
F* CreateForm(Args&&... args) {
  F* form = new F(Application, std::forward<Args>(args)...);
  Application->SetMainForm(form);
  form->AfterConstruction();
  return form;
}
