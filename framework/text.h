#pragma once
// Small text helpers shared by the framework.
#include <string>
#include <string_view>

// Compares two texts with ASCII letters folded to one case.
bool SameTextAscii(std::string_view a, std::string_view b);

// Number of bytes the UTF-8 text takes in the Japanese ANSI code page (932): ASCII and
// half-width katakana take one byte, every other character two.
size_t AnsiByteLength(std::string_view utf8);
// The longest prefix of the text that fits in maxBytes bytes of code page 932, never
// splitting a character.
std::string TruncateAnsiBytes(std::string_view utf8, size_t maxBytes);
