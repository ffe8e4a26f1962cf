#include "system/meminfo.h"

#include <cstdint>

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the unsigned number after any spaces at `pos`; false when there is none.
bool NextNumber(std::string_view text, size_t& pos, uint64_t& value) {
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  if (pos >= text.size() || !IsDigit(text[pos])) return false;
  value = 0;
  while (pos < text.size() && IsDigit(text[pos])) value = value * 10 + (text[pos++] - '0');
  return true;
}

std::string_view Line(std::string_view text, size_t start) {
  const size_t end = text.find('\n', start);
  return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}
}  // namespace

SystemMemoryStatus ParseMeminfo(std::string_view text) {
  struct Key {
    const char* name;
    uint64_t value;
    bool found;
  };
  Key keys[] = {{"MemTotal", 0, false},   {"MemAvailable", 0, false}, {"SwapTotal", 0, false},
                {"SwapFree", 0, false},   {"CommitLimit", 0, false},  {"Committed_AS", 0, false}};
  int left = 6;
  size_t start = 0;
  while (start < text.size() && left > 0) {
    const std::string_view line = Line(text, start);
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
      const std::string_view name = line.substr(0, colon);
      for (Key& key : keys) {
        if (key.found || name != key.name) continue;
        size_t pos = colon + 1;
        uint64_t kib = 0;
        if (NextNumber(line, pos, kib)) {
          key.value = kib * 1024;
          key.found = true;
          --left;
        }
        break;
      }
    }
    start += line.size() + 1;
  }
  const uint64_t memTotal = keys[0].value, memAvailable = keys[1].value;
  const uint64_t commitLimit = keys[4].value, committed = keys[5].value;
  SystemMemoryStatus status;
  status.totalPhys = memTotal;
  status.availPhys = memAvailable <= memTotal ? memAvailable : memTotal;
  status.totalPageFile = keys[2].value;
  status.availPageFile = keys[3].value;
  status.totalVirtual = commitLimit;
  status.availVirtual = committed < commitLimit ? commitLimit - committed : 0;
  status.memoryLoad =
      memTotal ? static_cast<uint32_t>((memTotal - status.availPhys) * 100 / memTotal) : 0;
  return status;
}
