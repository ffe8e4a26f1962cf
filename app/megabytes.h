#pragma once
// Byte counts are shown and compared in whole megabytes, the remainder dropped.
#include <cstdint>

inline int32_t BytesToMB(int64_t bytes) { return static_cast<int32_t>(bytes / 1048576); }
