#pragma once
// Parsing of the Linux /proc/stat and /proc/meminfo texts (kept apart from the reading so that
// any build can test it).
#include <cstdint>
#include <string_view>

#include "probe/sources/sources.h"
#include "system/meminfo.h"

// The aggregate "cpu" line of /proc/stat, in clock ticks summed over all processors. Fields a
// kernel does not report stay 0.
struct ProcStatCpu {
  uint64_t user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
};

// Parses the "cpu " line at the start of `text`; false when the text does not start with one.
bool ParseProcStatCpu(std::string_view text, ProcStatCpu& cpu);

// The number of "cpuN" lines (processors online).
int CountProcStatProcessors(std::string_view text);

// Idle time (idle and I/O wait) and system time (all ticks) in ticks. Both are sums over all
// processors, so the idle figure is scaled by the processor count: ΔIdle ÷ ΔSystem × 100 ÷
// processors is then exactly the idle share of all the ticks that passed.
CpuTimes CpuTimesFromProcStat(const ProcStatCpu& cpu, int processors);

// What a process's /proc/PID/stat line says of it: its command name (between the first "(" and
// the last ")", which may hold spaces and parentheses), when it started (field 22, in clock
// ticks since boot) and its resident set (field 24, in pages). False on a malformed line.
struct ProcProcessStat {
  std::string_view name;
  uint64_t startTicks = 0;
  uint64_t residentPages = 0;
};
bool ParseProcProcessStat(std::string_view text, ProcProcessStat& stat);
// The "Cached:" figure of /proc/meminfo in bytes (the page cache); false when it is missing.
bool ParseMeminfoCached(std::string_view text, uint64_t& bytes);
