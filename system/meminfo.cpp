/*
 * Turns "Name: number" lines into byte counts in one pass that stops once all six figures are
 * found. Lines may come in any order, and a figure that is absent or has no readable number stays
 * 0. The results are then clamped so that no unsigned subtraction wraps.
 */
#include "system/meminfo.h"

#include <cstdint>

#include "system/proc_text.h"

SystemMemoryStatus ParseMeminfo(std::string_view text) {
  struct Key {
    const char* name;
    uint64_t value;
    bool found;
  };
  // The code after the loop reads these by index, and `left` must equal their number.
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
  // Commitments can exceed the limit when the kernel overcommits; that gives 0.
  status.availVirtual = committed < commitLimit ? commitLimit - committed : 0;
  // Total 8000 with 2000 available gives 6000 * 100 / 8000 = 75; fractions are dropped.
  status.memoryLoad =
      memTotal ? static_cast<uint32_t>((memTotal - status.availPhys) * 100 / memTotal) : 0;
  return status;
}
