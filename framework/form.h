#pragma once
// Forms: a top-level window owned by the application window, with the form events the program
// uses. Subclasses handle further window messages by overriding WndProc.
#include <functional>
#include <string>

#include "framework/backend.h"
#include "framework/component.h"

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

  // Asks OnCloseQuery; when the form may close, the main form ends the application and any
  // other form hides.
  void Close();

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

 private:
  WindowHandle handle_ = 0;
  bool visible_ = false;
  bool destroyed_ = false;
  int32_t color_ = 0x00C0C0C0;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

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
