#include "probe/perf_stats.h"

#include <memory>

void ReadPerfCounter(RegistryReader& reader, const std::string& name, int32_t& field) {
  if (!reader.ValueExists(name)) {
    field = -1;
    return;
  }
  // A shorter value fills the low bytes of a zeroed buffer, not of the old figure.
  unsigned char bytes[4] = {0, 0, 0, 0};
  reader.ReadBinaryData(name, bytes, sizeof bytes);
  const uint32_t value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                         (static_cast<uint32_t>(bytes[3]) << 24);
  field = static_cast<int32_t>(value);
}

void ReadPerfCounters(DynDataSource& source, std::initializer_list<PerfCounterField> counters) {
  std::unique_ptr<RegistryReader> reader = source.NewReader();
  if (!reader->OpenKey(kPerfStatsData)) return;
  for (const PerfCounterField& counter : counters) ReadPerfCounter(*reader, counter.name, counter.field);
  reader->CloseKey();
}
