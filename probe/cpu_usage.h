#pragma once
// The arithmetic that turns two CPU samples into a percentage, apart from any source.
#include <cstdint>

// A 64-bit counter rounded to the nearest double.
double LargeIntegerToDouble(int64_t value);

// 100 − ΔIdle ÷ ΔSystem × 100 ÷ processors + 0.5, the ratio held as a double and the rest
// worked in long double; the result is held as a double. ΔSystem must not be 0.
double CpuUsageValue(double deltaIdle, double deltaSystem, int processors);

// The value truncated toward zero (−0.7 gives 0, −1.2 gives −1), kept within 32 bits.
int32_t TruncateUsage(double value);
