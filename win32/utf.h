#pragma once
// UTF-8 inside the program, UTF-16 at the Windows API.
#include <string>

std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& utf16);
