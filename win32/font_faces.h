#pragma once
// Which installed face draws a font the program names.
#include <string>

// Whether a face of this name is installed (not one the system would put in its place).
bool FontInstalled(const wchar_t* name);

// The face to ask the system for when the program names one. "MS Sans Serif" is a bitmap font
// on Windows: a few fixed sizes, nothing between them, so that a text asked for in a size it
// lacks comes out larger than asked and crowds or is cut. It is drawn in its scalable twin,
// Microsoft Sans Serif, which every Windows from 2000 on has; where that is missing (Wine's
// prefixes have none), in Tahoma, Windows' scalable sans of the same years. Other names stay.
std::wstring FaceToDraw(const std::string& name);
