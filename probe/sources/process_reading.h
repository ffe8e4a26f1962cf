#pragma once
// One process as the Windows reader found it, and what of it goes into the table. The reader's
// counters are as wide as its own pointers: a 32-bit exe on 64-bit Windows reads a 64-bit
// program's working set through a 32-bit field, which wraps (or stops) at 4 GiB, so that a
// browser of 4.3 GiB reads as 0.3 GiB. Such a reading is counted as not read: a figure that may
// have wrapped is never compared, and so never named.
#include <cstdint>

#include "probe/sources/process_memory.h"

struct ProcessAnswer {
  enum class Kind {
    Read,          // memory holds what was read
    Refused,       // it could not be opened or read, or ended while it was read
    OtherUser,     // its owner is another user
    OwnerUnknown,  // its owner (or this process's) could not be read
  };
  Kind kind = Kind::Refused;
  ProcessMemory memory;  // workingSet: the counter as the system filled it
  // The counter has 32 bits (the reader is a 32-bit program).
  bool narrowCounter = false;
  // The process is a 32-bit one, whose working set stays below 4 GiB; false also when that
  // could not be told.
  bool thirtyTwoBitProcess = false;
};

// Readings from this far below 4 GiB up may be a counter stopped at its top.
constexpr uint64_t kNarrowCeilingMargin = 16ull << 20;

// Whether the counter is the working set itself: always when it is 64 bits wide; through 32
// bits only for a 32-bit process, and below the counter's top.
bool WorkingSetTrusted(uint64_t counter, bool narrowCounter, bool thirtyTwoBitProcess);

// Adds the answer to the table: a reading that can be trusted as a process, anything else
// counted (another user's as such, everything else as not read).
void AddAnswer(const ProcessAnswer& answer, ProcessTable& table);
