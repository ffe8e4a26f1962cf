#pragma once
// Spin arrows that step at one pace however long they are held.
#include <windows.h>

// Cuts the up-down control's acceleration table down to its first entry: holding an arrow
// repeats at that entry's pace and step and never speeds up.
void KeepFirstAcceleration(HWND upDown);
