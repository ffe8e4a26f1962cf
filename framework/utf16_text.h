#pragma once
// UTF-8 (the program's text) to and from UTF-16 (Unicode settings files, the W API).
#include <string>
#include <string_view>

// Malformed UTF-8 becomes U+FFFD, one per bad byte.
std::u16string Utf8ToUtf16(std::string_view utf8);
// An unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);
