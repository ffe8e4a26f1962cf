/*
 * Reads one acceleration entry and sets it back as the whole table.
 */
#include "win32/up_down_win32.h"

#include <commctrl.h>

// If no entry is read, the table stays untouched.
void KeepFirstAcceleration(HWND upDown) {
  UDACCEL first{};
  if (SendMessageW(upDown, UDM_GETACCEL, 1, reinterpret_cast<LPARAM>(&first)) == 0) return;
  SendMessageW(upDown, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&first));
}
