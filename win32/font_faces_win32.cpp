/*
 * Tells an installed face from a substitute by enumerating the screen's font families for the
 * exact name, and lets that answer pick the face drawn for one bitmap font.
 */
#include "win32/font_faces.h"

#include <windows.h>

#include "win32/handles.h"
#include "win32/utf.h"

namespace {
int CALLBACK FontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  // Zero ends the enumeration: one match is enough.
  return 0;
}
}  // namespace

bool FontInstalled(const wchar_t* name) {
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(query.lfFaceName, name, LF_FACESIZE);
  bool found = false;
  ScreenDc screen;
  if (screen.Get()) EnumFontFamiliesExW(screen.Get(), &query, FontFound, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

std::wstring FaceToDraw(const std::string& name) {
  if (name != "MS Sans Serif") return Widen(name);
  // Fonts are installed for the session: looked up once.
  static const std::wstring twin =
      FontInstalled(L"Microsoft Sans Serif") || !FontInstalled(L"Tahoma") ? L"Microsoft Sans Serif" : L"Tahoma";
  // With neither face installed this is still Microsoft Sans Serif, left to the system to replace.
  return twin;
}
