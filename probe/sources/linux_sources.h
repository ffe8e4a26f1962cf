#pragma once
// The Linux sources: CPU times from /proc/stat, memory from /proc/meminfo.
#include <memory>

#include "probe/sources/sources.h"

#ifdef __linux__
std::shared_ptr<CpuTimesSource> NewProcStatCpuSource();
std::shared_ptr<MemorySource> NewProcMeminfoSource();
#endif
