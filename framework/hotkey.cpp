#include "framework/hotkey.h"

#include "framework/application.h"
#include "framework/form.h"

THookHotKey::THookHotKey(TComponent* owner) : TComponent(owner) {
  WindowParams params;
  params.caption = "HookHotKey";
  FWindowHandle = Application->Platform().CreateFormWindow(this, params);
}

THookHotKey::~THookHotKey() {
  // The registrations end with the window.
  if (FWindowHandle) Application->Platform().DestroyWindow(FWindowHandle);
}

void THookHotKey::ShortCutToHotKey(TShortCut shortCut, uint32_t& modifiers, uint16_t& key) {
  modifiers = 0;
  key = static_cast<uint16_t>(shortCut & 0x1FFF);
  if (shortCut & scAlt) modifiers |= MOD_ALT_FLAG;
  if (shortCut & scCtrl) modifiers |= MOD_CONTROL_FLAG;
  if (shortCut & scShift) modifiers |= MOD_SHIFT_FLAG;
}

bool THookHotKey::SetHotKey(int32_t index, TShortCut shortCut) {
  uint32_t modifiers;
  uint16_t key;
  ShortCutToHotKey(shortCut, modifiers, key);
  return Application->Platform().RegisterHotKey(FWindowHandle, index, modifiers | MOD_NOREPEAT_FLAG, key);
}

bool THookHotKey::RemoveHotKey(int32_t index) {
  return Application->Platform().UnregisterHotKey(FWindowHandle, index);
}

void THookHotKey::DiscardPendingPresses(int32_t index) {
  Application->Platform().DiscardPendingHotKeys(FWindowHandle, index);
}

void THookHotKey::DoHotKey(int32_t index) {
  THotKeyEvent handler = OnHotKey;  // the handler may replace itself
  if (!handler) return;
  if (Activate) {
    auto* form = dynamic_cast<TForm*>(Owner());
    WindowHandle forward = Application->ModalWindow();
    if (!forward && form && form->Visible()) forward = form->Handle();
    // A message box up over it has disabled it: the box comes forward in its place.
    forward = Application->FrontWindow(forward);
    if (forward) Application->Platform().SetForegroundWindow(forward);
  }
  handler(this, index);
}

bool THookHotKey::Dispatch(TMessage& message) {
  if (message.Msg != WM_HOTKEY_MSG) return false;
  // An error in the handler is shown and goes no further: the window stays in service.
  Application->Guarded([&] { DoHotKey(static_cast<int32_t>(message.WParam)); });
  message.Result = 0;
  return true;
}
