#pragma once
// Text in the system's ANSI code page, the encoding of a settings file that has no byte-order
// mark. On Windows that is the running system's code page; elsewhere it is taken as 932
// (Shift-JIS as Windows defines it), the code page of the systems the program was written for.
#include <optional>
#include <string>
#include <string_view>

// Bytes that form no character of the code page become U+FFFD.
std::string AnsiToUtf8(std::string_view ansi);
// Nothing when a character of the text has no exact form in the code page (no best-fit
// substitutes, no "?").
std::optional<std::string> Utf8ToAnsi(std::string_view utf8);
