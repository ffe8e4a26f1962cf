#pragma once
// Parsing of the Linux /proc/meminfo text (kept apart from the reading so that any build can
// test it).
#include <string_view>

#include "system/memory_status.h"

// MemTotal, MemAvailable (as free), SwapTotal and SwapFree (as the paging file), CommitLimit and
// CommitLimit − Committed_AS (as the virtual figures), in bytes; MemoryLoad from total and free.
SystemMemoryStatus ParseMeminfo(std::string_view text);
