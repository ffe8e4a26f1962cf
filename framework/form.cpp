#include "framework/form.h"

TForm::TForm(TComponent* owner) : TForm(owner, WindowParams{}) {}

TForm::TForm(TComponent* owner, const WindowParams& params) : TComponent(owner) {
  handle_ = Application->Platform().CreateFormWindow(this, params);
}

TForm::~TForm() {
  DoDestroy();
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
  Application->Platform().ShowWindow(handle_, visible);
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
  if (message.Msg == WM_CLOSE_MSG) {
    Close();
    return true;
  }
  return false;
}
