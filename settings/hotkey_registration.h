#pragma once
// The settings dialog's OK registers the main form's three hotkeys anew: indexes 1, 2 and 3 are
// removed, then set to the given codes (0 for none); the results are not looked at.
#include "framework/conversions.h"

class TMainForm;

void ReRegisterHotKeys(TMainForm& form, TShortCut defrag, TShortCut window, TShortCut next);
