#pragma once
// The dynamic performance statistics of the 9x family: keys and the reading of one counter.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "probe/sources/sources.h"

inline constexpr char kPerfStatsStart[] = "PerfStats\\StartStat";
inline constexpr char kPerfStatsData[] = "PerfStats\\StatData";

// Stores the little-endian 32-bit value `name` of the open key in `field`, or −1 when the
// value does not exist. The reader's error for data of another type or size propagates.
void ReadPerfCounter(RegistryReader& reader, const std::string& name, int32_t& field);

// Reads each named counter of "PerfStats\StatData" into its field, in order, as above. When the
// key cannot be opened (always on the NT family) nothing is read and every field keeps its value.
struct PerfCounterField {
  const char* name;
  int32_t& field;
};
void ReadPerfCounters(DynDataSource& source, std::initializer_list<PerfCounterField> counters);
