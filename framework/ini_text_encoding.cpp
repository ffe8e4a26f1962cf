/*
 * Turns the bytes of a settings file into UTF-8 and back. DetectIniEncoding picks the encoding
 * from the leading bytes, and that value steers all the other functions; nothing is kept between
 * calls. Decoding does not strip the mark and encoding does not add it, so the caller handles it
 * with ByteOrderMark.
 */
#include "framework/ini_text_encoding.h"

#include "framework/code_page.h"
#include "framework/utf16_text.h"

namespace {
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

bool IsUtf16(IniEncoding encoding) {
  return encoding == IniEncoding::kUtf16Le || encoding == IniEncoding::kUtf16Be;
}
}  // namespace

IniEncoding DetectIniEncoding(std::string_view bytes) {
  if (bytes.starts_with(kUtf16LeMark)) return IniEncoding::kUtf16Le;
  if (bytes.starts_with(kUtf16BeMark)) return IniEncoding::kUtf16Be;
  if (bytes.starts_with(kUtf8Mark)) return IniEncoding::kUtf8;
  return IniEncoding::kAnsi;
}

std::string_view ByteOrderMark(IniEncoding encoding) {
  switch (encoding) {
    case IniEncoding::kUtf8: return kUtf8Mark;
    case IniEncoding::kUtf16Le: return kUtf16LeMark;
    case IniEncoding::kUtf16Be: return kUtf16BeMark;
    case IniEncoding::kAnsi: break;
  }
  return {};
}

size_t CodeUnitSize(IniEncoding encoding) { return IsUtf16(encoding) ? 2 : 1; }

// The cast through unsigned char keeps a byte such as 0xE9 from widening to 0xFFE9. For UTF-16
// both bytes[pos] and bytes[pos + 1] are read unchecked, so the caller must ensure they exist. The
// bytes 42 30 give 0x3042 in little endian and 0x4230 in big endian.
char16_t CodeUnitAt(std::string_view bytes, size_t pos, IniEncoding encoding) {
  auto byte = [&](size_t i) { return static_cast<char16_t>(static_cast<unsigned char>(bytes[i])); };
  if (encoding == IniEncoding::kUtf16Le) return byte(pos) | byte(pos + 1) << 8;
  if (encoding == IniEncoding::kUtf16Be) return byte(pos) << 8 | byte(pos + 1);
  return byte(pos);
}

std::string DecodeIniText(std::string_view bytes, IniEncoding encoding) {
  if (encoding == IniEncoding::kAnsi) return AnsiToUtf8(bytes);
  if (encoding == IniEncoding::kUtf8) return Utf16ToUtf8(Utf8ToUtf16(bytes));  // mends bad bytes
  std::u16string units;
  // Stops before half a unit: of 5 bytes, two units are read and the last byte is dropped.
  for (size_t pos = 0; pos + 1 < bytes.size(); pos += 2)
    units += CodeUnitAt(bytes, pos, encoding);
  return Utf16ToUtf8(units);
}

std::optional<std::string> EncodeIniText(std::string_view utf8, IniEncoding encoding) {
  // Text that is not UTF-8 has no faithful form in any encoding.
  if (Utf16ToUtf8(Utf8ToUtf16(utf8)) != utf8) return std::nullopt;
  if (encoding == IniEncoding::kAnsi) return Utf8ToAnsi(utf8);
  if (encoding == IniEncoding::kUtf8) return std::string(utf8);
  std::string out;
  for (char16_t unit : Utf8ToUtf16(utf8)) {
    char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    if (encoding == IniEncoding::kUtf16Le) {
      out += low;
      out += high;
    } else {
      out += high;
      out += low;
    }
  }
  return out;
}
