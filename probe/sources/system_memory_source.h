#pragma once
// Memory figures from the system's memory status: GlobalMemoryStatusEx on Windows where it
// exists, GlobalMemoryStatus otherwise.
#include "probe/sources/sources.h"
#include "system/memory_status.h"

class SystemMemorySource : public MemorySource {
 public:
  SystemMemoryStatus Query() override { return QuerySystemMemoryStatus(); }
};
