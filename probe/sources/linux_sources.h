#pragma once
// The Linux CPU source: CPU times from /proc/stat. Memory comes from the system memory
// status (/proc/meminfo), as on Windows.
#include <memory>

#include "probe/sources/sources.h"

#ifdef __linux__
std::shared_ptr<CpuTimesSource> NewProcStatCpuSource();
#endif
