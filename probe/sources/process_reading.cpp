/*
 * Puts each process answer in exactly one place of the table: the process list, the other users'
 * count or the unreadable count.
 */
#include "probe/sources/process_reading.h"

bool WorkingSetTrusted(uint64_t counter, bool narrowCounter, bool thirtyTwoBitProcess) {
  if (!narrowCounter) return true;
  constexpr uint64_t kNarrowTop = 1ull << 32;
  // The limit is 4294967296 - 16777216 = 4278190080, and a counter exactly there is already
  // refused.
  return thirtyTwoBitProcess && counter < kNarrowTop - kNarrowCeilingMargin;
}

void AddAnswer(const ProcessAnswer& answer, ProcessTable& table) {
  switch (answer.kind) {
    case ProcessAnswer::Kind::OtherUser:
      ++table.otherUsers;
      return;
    case ProcessAnswer::Kind::Read:
      if (WorkingSetTrusted(answer.memory.workingSet, answer.narrowCounter, answer.thirtyTwoBitProcess)) {
        table.processes.push_back(answer.memory);
        return;
      }
      // Leaves the switch for the shared count below, dropping the doubtful figure.
      break;
    case ProcessAnswer::Kind::Refused:
    case ProcessAnswer::Kind::OwnerUnknown:
      break;
  }
  ++table.unreadable;
}
