#pragma once
// What one optimisation did beyond the free figure: which programs gave up memory (their
// working sets just before and just after it), what the system's file cache lost, and, read a
// few minutes later, how much of what each program gave it has taken back. Kept for the last
// few runs only, beside the history of the figures. Plain data on the program's clock in
// milliseconds; the caller reads the system and says what time it is.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "probe/sources/process_memory.h"

// One program whose working set shrank over the run.
struct TGiver {
  uint32_t id = 0;
  uint64_t started = 0;
  std::string name;
  int64_t beforeBytes = 0, afterBytes = 0;
  // Its working set at the later reading; none before that reading, or when it had ended (or
  // could no longer be read) by then.
  std::optional<int64_t> laterBytes;
  bool goneLater = false;

  int64_t GivenBytes() const { return beforeBytes - afterBytes; }
  // Of what it gave, what it has taken back by the later reading: 0 to GivenBytes.
  int64_t TakenBackBytes() const;
};

struct TRunRecord {
  int64_t startMs = 0, endMs = 0;
  bool ended = false;
  bool cancelled = false;
  int32_t amountMB = 0;
  int32_t freeBeforeMB = 0;
  std::optional<int32_t> freeAfterMB;  // none when the reading after the run failed
  std::optional<uint64_t> cacheBeforeBytes, cacheAfterBytes;
  // Whether the process list could be had before and after the run; without both nothing is
  // said of the programs.
  bool listedBefore = false, listedAfter = false;
  // Largest first.
  std::vector<TGiver> givers;
  // This user's processes that could not be read (the larger count of the two readings), other
  // users' processes (counted, nothing more), and processes that ended during the run.
  int unreadable = 0, otherUsers = 0, endedDuring = 0;
  // When the later reading was taken; none before it, or when the next run came first.
  std::optional<int64_t> laterMs;

  bool ProgramsKnown() const { return ended && listedBefore && listedAfter; }
  int64_t GivenBytes() const;
  int64_t TakenBackBytes() const;
  // Most of what the programs gave went back into them: at least half of it, read later.
  bool GainWentBack() const;
};

class TRunRecords {
 public:
  // Runs remembered; an older one gives way.
  static constexpr size_t kKept = 3;
  // A shrink smaller than this is the ordinary coming and going of a program's pages, not
  // memory the run took from it.
  static constexpr int64_t kLeastGivenBytes = 1048576;
  // When the programs are read again after a run.
  static constexpr int64_t kLaterReadingMs = 3 * 60 * 1000;

  // A run starts: the free figure, the process table and the cache read just before it.
  void Start(int64_t nowMs, int32_t amountMB, int32_t freeBeforeMB, ProcessTable before,
             std::optional<uint64_t> cacheBytes);
  // It ended: the same read just after it. A run whose start went unseen is recorded without
  // programs.
  void End(int64_t nowMs, bool cancelled, std::optional<int32_t> freeAfterMB, const ProcessTable& after,
           std::optional<uint64_t> cacheBytes);
  // The later reading of the latest run's programs (taken once, kLaterReadingMs after its end).
  void Later(int64_t nowMs, const ProcessTable& later);
  // Whether the latest run waits for its later reading.
  bool AwaitsLater() const;

  size_t Count() const { return count_; }
  // Oldest first.
  const TRunRecord& Run(size_t i) const { return runs_[(first_ + i) % kKept]; }
  const TRunRecord* Latest() const { return count_ ? &Run(count_ - 1) : nullptr; }

 private:
  TRunRecord& Newest() { return runs_[(first_ + count_ - 1) % kKept]; }

  std::array<TRunRecord, kKept> runs_{};
  size_t first_ = 0, count_ = 0;
  ProcessTable before_;  // the newest run's, until it ends
};

// The givers of a run from the readings before and after it, largest first: a process counts
// only where the same process (id and start time alike) is in both, so that one that ended, or
// whose id went to another program, gives nothing. `endedDuring` counts those.
std::vector<TGiver> GiversOf(const ProcessTable& before, const ProcessTable& after, int& endedDuring);
