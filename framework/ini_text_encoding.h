#pragma once
// How a settings file stores its text, told by its byte-order mark as Windows tells it:
// UTF-16 little or big endian, UTF-8, or (no mark) the ANSI code page. A file keeps its
// encoding for good; what is written into it is encoded the same way.
#include <optional>
#include <string>
#include <string_view>

enum class IniEncoding { kAnsi, kUtf8, kUtf16Le, kUtf16Be };

IniEncoding DetectIniEncoding(std::string_view bytes);
// The byte-order mark that opens a file of the encoding ("" for the ANSI code page).
std::string_view ByteOrderMark(IniEncoding encoding);
// Bytes per code unit: 2 for UTF-16, else 1.
size_t CodeUnitSize(IniEncoding encoding);
// The code unit at bytes[pos] (pos a multiple of the unit size).
char16_t CodeUnitAt(std::string_view bytes, size_t pos, IniEncoding encoding);

// Bytes of the file (without the mark) as UTF-8.
std::string DecodeIniText(std::string_view bytes, IniEncoding encoding);
// UTF-8 text as bytes of the file; nothing when the encoding cannot hold a character of it.
std::optional<std::string> EncodeIniText(std::string_view utf8, IniEncoding encoding);
