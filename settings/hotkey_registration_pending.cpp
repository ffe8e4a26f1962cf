// Stands in until the main form owns its hotkey component (HookHotKey); then the body becomes:
//   for (int index : {1, 2, 3}) form.HookHotKey->RemoveHotKey(index);
//   form.HookHotKey->SetHotKey(1, defrag);
//   form.HookHotKey->SetHotKey(2, window);
//   form.HookHotKey->SetHotKey(3, next);
#include "settings/hotkey_registration.h"

void ReRegisterHotKeys(TMainForm&, TShortCut, TShortCut, TShortCut) {}
