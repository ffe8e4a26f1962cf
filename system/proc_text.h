#pragma once
// Small helpers for the line-and-number texts of Linux's /proc files.
#include <cstdint>
#include <string_view>

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the unsigned number after any spaces at `pos`; false when there is none.
bool NextNumber(std::string_view text, size_t& pos, uint64_t& value);

// The line that starts at `start`, without its line break.
std::string_view Line(std::string_view text, size_t start);
