#pragma once
// Which installed face draws a font the program names.
#include <string>

// Whether a face of this name is installed (not one the system would put in its place).
bool FontInstalled(const wchar_t* name);

// The face to ask the system for when the program names one. "MS Sans Serif" is a bitmap font
// on Windows: a few fixed sizes, nothing between them, so that a text asked for in a size it
// lacks comes out larger than asked and crowds or is cut; and it has no Japanese. It is drawn
// in its scalable twin, Microsoft Sans Serif, which every Windows from 2000 on has (where that
// is missing, as in Wine's prefixes, in Tahoma, Windows' scalable sans of the same years); while
// the program speaks Japanese, in the proportional Gothic the dialogs use, whose Latin letters
// and digits are narrow too. Other names stay.
std::wstring FaceToDraw(const std::string& name);
