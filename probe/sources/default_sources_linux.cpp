#include "probe/sources/linux_sources.h"
#include "probe/sources/system_memory_source.h"
#include "probe/sources/unavailable_sources.h"

// Linux follows the NT model: sampled CPU usage, resources 100 %, no dynamic statistics.
TProbeSources DefaultProbeSources() {
  TProbeSources sources;
  sources.family = std::make_shared<FixedFamilySource>(ProbeFamily::NT);
  sources.cpu = NewProcStatCpuSource();
  sources.memory = std::make_shared<SystemMemorySource>();
  sources.dynData = std::make_shared<NoDynDataSource>();
  sources.kernel16 = std::make_shared<NoKernel16Api>();
  return sources;
}
