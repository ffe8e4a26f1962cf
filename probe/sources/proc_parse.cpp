/*
 * Turns the texts of /proc/stat, /proc/PID/stat and /proc/meminfo into numbers, leaving the
 * reading of the files to the caller. The parsers that fill an output argument return false when
 * the text lacks what they need. CpuTimesFromProcStat then combines the parsed ticks with the
 * processor count into CpuTimes.
 */
#include "probe/sources/proc_parse.h"

#include "system/proc_text.h"

bool ParseProcStatCpu(std::string_view text, ProcStatCpu& cpu) {
  if (text.substr(0, 4) != "cpu " && text.substr(0, 4) != "cpu\t") return false;
  const std::string_view line = Line(text, 0);
  size_t pos = 4;
  uint64_t* fields[] = {&cpu.user, &cpu.nice,    &cpu.system, &cpu.idle,
                        &cpu.iowait, &cpu.irq, &cpu.softirq, &cpu.steal};
  cpu = ProcStatCpu{};
  int read = 0;
  // The loop stops at the first field the line lacks, and the rest keep the 0 set above.
  for (uint64_t* field : fields) {
    if (!NextNumber(line, pos, *field)) break;
    ++read;
  }
  return read >= 4;  // user, nice, system and idle exist on every kernel
}

int CountProcStatProcessors(std::string_view text) {
  int count = 0;
  size_t start = 0;
  while (start < text.size()) {
    // The digit keeps the aggregate "cpu " line out of the count.
    if (text.compare(start, 3, "cpu") == 0 && start + 3 < text.size() && IsDigit(text[start + 3]))
      ++count;
    const size_t end = text.find('\n', start);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return count;
}

CpuTimes CpuTimesFromProcStat(const ProcStatCpu& cpu, int processors) {
  // guest and guest_nice are already part of user and nice.
  const uint64_t total = cpu.user + cpu.nice + cpu.system + cpu.idle + cpu.iowait + cpu.irq +
                         cpu.softirq + cpu.steal;
  CpuTimes times;
  // With 2 processors and 200 ticks passed, 150 of them idle, idleTime grows by 300: 300 ÷ 200 ×
  // 100 ÷ 2 gives 75 %.
  const uint64_t idle = (cpu.idle + cpu.iowait) * static_cast<uint64_t>(processors);
  times.idleTime = static_cast<int64_t>(idle);
  times.systemTime = static_cast<int64_t>(total);
  return times;
}

bool ParseProcProcessStat(std::string_view text, ProcProcessStat& stat) {
  const size_t open = text.find('(');
  const size_t close = text.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return false;
  // A view into `text`, valid only as long as that is. Searching for the last ")" makes "(a) b)"
  // yield "a) b".
  stat.name = text.substr(open + 1, close - open - 1);
  // After ") ": field 3 is the state letter, then numbers; a few may be negative.
  size_t pos = close + 1;
  int field = 2;
  while (pos < text.size() && field < 24) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (pos >= text.size()) break;
    const size_t start = pos;
    while (pos < text.size() && text[pos] != ' ' && text[pos] != '\n') ++pos;
    ++field;
    if (field == 22 || field == 24) {
      size_t at = start;
      uint64_t value = 0;
      // The number must fill the whole field, so "12x" is refused.
      if (!NextNumber(text.substr(0, pos), at, value) || at != pos) return false;
      (field == 22 ? stat.startTicks : stat.residentPages) = value;
    }
  }
  return field == 24;
}

bool ParseMeminfoCached(std::string_view text, uint64_t& bytes) {
  size_t start = 0;
  while (start < text.size()) {
    const std::string_view line = Line(text, start);
    // Compared at the start of the line, so "SwapCached:" is not taken for it.
    if (line.substr(0, 7) == "Cached:") {
      size_t pos = 7;
      uint64_t kb = 0;
      if (!NextNumber(line, pos, kb)) return false;
      bytes = kb * 1024;
      return true;
    }
    start += line.size() + 1;
  }
  return false;
}
