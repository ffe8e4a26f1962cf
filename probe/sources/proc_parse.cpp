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
  const uint64_t idle = (cpu.idle + cpu.iowait) * static_cast<uint64_t>(processors);
  times.idleTime = static_cast<int64_t>(idle);
  times.systemTime = static_cast<int64_t>(total);
  return times;
}
