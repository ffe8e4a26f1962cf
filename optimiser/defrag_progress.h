#pragma once
// The percent that a run reports after `done` of `steps` steps: done / steps * 100 in extended
// precision (64-bit significand, division first, each operation rounded to nearest), then
// rounded to the nearest integer with halves going to the even neighbour.
#include <cstdint>

// steps > 0, 0 <= done <= steps.
int32_t DefragProgress(int32_t done, int32_t steps);
