/*
 * Frees all three indexes before setting any, so that two hotkeys can swap their keys.
 */
#include "settings/hotkey_registration.h"

#include "app/main_form.h"

void ReRegisterHotKeys(TMainForm& form, TShortCut defrag, TShortCut window, TShortCut next) {
  for (int index : {1, 2, 3}) form.HookHotKey->RemoveHotKey(index);
  form.HookHotKey->SetHotKey(1, defrag);
  form.HookHotKey->SetHotKey(2, window);
  form.HookHotKey->SetHotKey(3, next);
}
