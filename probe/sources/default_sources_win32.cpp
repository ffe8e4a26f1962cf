/*
 * Assembles the probe's sources for Windows; the family source is made first because the dynamic
 * data source shares it.
 */
#include "probe/sources/system_memory_source.h"
#include "probe/sources/windows_sources.h"

TProbeSources DefaultProbeSources() {
  TProbeSources sources;
  sources.family = NewWindowsFamilySource();
  sources.cpu = NewNtCpuTimesSource();
  sources.memory = std::make_shared<SystemMemorySource>();
  sources.dynData = NewDynDataSource(sources.family);
  sources.kernel16 = NewKernel16Api();
  return sources;
}
