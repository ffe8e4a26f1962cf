#include "probe/cpu_usage.h"

#include <cmath>
#include <limits>

// The conversion rounds to nearest, the same as adding the exact halves and rounding once.
double LargeIntegerToDouble(int64_t value) { return static_cast<double>(value); }

double CpuUsageValue(double deltaIdle, double deltaSystem, int processors) {
  // A source that reports no processor would divide by zero; count it as one.
  const long double n = processors > 0 ? processors : 1;
  const double ratio = deltaIdle / deltaSystem;
  const long double value = 100.0L - (static_cast<long double>(ratio) * 100.0L / n) + 0.5L;
  return static_cast<double>(value);
}

int32_t TruncateUsage(double value) {
  // Far-off samples (a skewed or broken counter) must not overflow the conversion.
  if (std::isnan(value)) return 0;
  const double lowest = std::numeric_limits<int32_t>::min();
  const double highest = std::numeric_limits<int32_t>::max();
  if (value <= lowest) return std::numeric_limits<int32_t>::min();
  if (value >= highest) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}
