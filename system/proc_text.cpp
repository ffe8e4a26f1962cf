/*
 * Scans text in place, moving the caller's position past each number read and returning lines as
 * views.
 */
#include "system/proc_text.h"

bool NextNumber(std::string_view text, size_t& pos, uint64_t& value) {
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  // On failure pos has still moved past the blanks; value is untouched.
  if (pos >= text.size() || !IsDigit(text[pos])) return false;
  value = 0;
  while (pos < text.size() && IsDigit(text[pos])) value = value * 10 + (text[pos++] - '0');
  return true;
}

std::string_view Line(std::string_view text, size_t start) {
  const size_t end = text.find('\n', start);
  return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}
