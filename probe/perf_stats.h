#pragma once
// The dynamic performance statistics of the 9x family: keys and the reading of one counter.
#include <cstdint>
#include <string>

#include "probe/sources/sources.h"

inline constexpr char kPerfStatsStart[] = "PerfStats\\StartStat";
inline constexpr char kPerfStatsData[] = "PerfStats\\StatData";

// Stores the little-endian 32-bit value `name` of the open key in `field`, or −1 when the
// value does not exist. The reader's error for data of another type or size propagates.
void ReadPerfCounter(RegistryReader& reader, const std::string& name, int32_t& field);
