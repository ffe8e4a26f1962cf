/*
 * Compares texts with ASCII case folded, and measures or cuts UTF-8 text by its size in code page
 * 932. Measuring and cutting walk the text with the same decoder and width rule, so a text cut to
 * a limit also measures within it.
 */
#include "framework/text.h"

namespace {
char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Decodes one UTF-8 character at text[pos]; returns its length in bytes and the code point.
size_t DecodeUtf8Loosely(std::string_view text, size_t pos, char32_t& cp) {
  auto b = static_cast<unsigned char>(text[pos]);
  size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
  // A sequence cut off by the end of the text is taken byte by byte, which keeps the loop below
  // inside the text.
  if (pos + len > text.size()) len = 1;
  cp = len == 1 ? b : (b & (0x7F >> len));
  for (size_t i = 1; i < len; ++i) cp = (cp << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
  return len;
}

size_t AnsiWidth(char32_t cp) {
  if (cp < 0x80) return 1;
  if (cp >= 0xFF61 && cp <= 0xFF9F) return 1;  // half-width katakana
  return 2;
}
}  // namespace

bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

size_t AnsiByteLength(std::string_view utf8) {
  size_t bytes = 0;
  for (size_t pos = 0; pos < utf8.size();) {
    char32_t cp;
    pos += DecodeUtf8Loosely(utf8, pos, cp);
    bytes += AnsiWidth(cp);
  }
  return bytes;
}

std::string TruncateAnsiBytes(std::string_view utf8, size_t maxBytes) {
  size_t bytes = 0, pos = 0;
  while (pos < utf8.size()) {
    char32_t cp;
    size_t len = DecodeUtf8Loosely(utf8, pos, cp);
    // With a limit of 4, three two-byte characters stop here at 4 + 2 > 4, leaving two.
    if (bytes + AnsiWidth(cp) > maxBytes) break;
    bytes += AnsiWidth(cp);
    pos += len;
  }
  return std::string(utf8.substr(0, pos));
}
