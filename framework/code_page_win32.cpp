/*
 * Converts in both directions by way of UTF-16, the form Windows code page calls work with,
 * calling the API once to measure and again to fill.
 */
#include "framework/code_page.h"

#include <windows.h>

#include "framework/utf16_text.h"

std::string AnsiToUtf8(std::string_view ansi) {
  // The API rejects a zero length, so empty text is answered here.
  if (ansi.empty()) return {};
  const int size = static_cast<int>(ansi.size());
  // With an explicit length no terminator is counted: under code page 932 the bytes 82 A0 give a
  // count of 1.
  int count = MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, nullptr, 0);
  std::u16string wide(static_cast<size_t>(count), u'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, reinterpret_cast<wchar_t*>(wide.data()),
                      count);
  return Utf16ToUtf8(wide);
}

std::optional<std::string> Utf8ToAnsi(std::string_view utf8) {
  if (utf8.empty()) return std::string();
  std::u16string wide = Utf8ToUtf16(utf8);
  const wchar_t* src = reinterpret_cast<const wchar_t*>(wide.data());
  const int size = static_cast<int>(wide.size());
  BOOL usedDefault = FALSE;
  // Without best fit, a character lacking an exact form becomes the default character and sets
  // usedDefault, so the measuring call can already refuse the text.
  int count = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, src, size, nullptr, 0, nullptr,
                                  &usedDefault);
  if (count <= 0 || usedDefault) return std::nullopt;
  std::string out(static_cast<size_t>(count), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, src, size, out.data(), count, nullptr,
                      &usedDefault);
  // A code page without a default-character check (UTF-7/8 as ACP) proves itself by the round trip.
  if (usedDefault || AnsiToUtf8(out) != Utf16ToUtf8(wide)) return std::nullopt;
  return out;
}
