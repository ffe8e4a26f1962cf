#pragma once
// How wide a line of text is in the font selected into a device context.
#include <windows.h>

#include <string>

inline int TextExtentWidth(HDC dc, const std::wstring& line) {
  SIZE size{};
  GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &size);
  return size.cx;
}
