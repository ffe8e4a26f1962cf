#pragma once
// The figures of the last hour, kept at every refresh, and the optimisations that ran in it:
// what the pop-up meter's graph shows, and how long the gain of the latest run held. Plain
// data on the program's clock in milliseconds; the caller says what time it is.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

struct TFigureSample {
  int64_t timeMs = 0;
  int32_t freeMB = 0;
  int32_t cpu = 0;  // percent
};

struct TRunMark {
  int64_t startMs = 0;
  int64_t endMs = 0;  // once ended
  bool ended = false;
  bool cancelled = false;  // stopped before all of its memory had been taken and given back
  int32_t beforeMB = 0;    // free memory when it started
  // Free memory read when it ended; none when that reading failed (no gain was measured).
  std::optional<int32_t> afterMB;
  // How long after its end free memory had fallen back by half of the gain; none while the
  // gain holds, for a gain of zero or less, and when the next run came first.
  std::optional<int64_t> halfGoneAfterMs;

  bool Measured() const { return ended && afterMB.has_value(); }
  int32_t GainMB() const { return afterMB ? *afterMB - beforeMB : 0; }
};

class TFigureHistory {
 public:
  static constexpr int64_t kKeptMs = 60 * 60 * 1000;
  // Readings closer than this to the first reading of the newest sample replace its figures.
  static constexpr int64_t kMergeMs = 1000;
  // Samples start at least kMergeMs apart, so an hour holds no more than this.
  static constexpr size_t kCapacity = kKeptMs / kMergeMs + 1;
  // Runs remembered for the graph; beyond this many in an hour the oldest marks go first.
  static constexpr size_t kRunCapacity = 64;

  // One reading of a refresh. Times never go back (the caller's clock is monotonic).
  void Keep(int64_t timeMs, int32_t freeMB, int32_t cpu);
  // An optimisation starts with this much free memory.
  void StartRun(int64_t timeMs, int32_t beforeMB);
  // It ended, with the free memory read after it (none when that reading failed).
  void EndRun(int64_t timeMs, std::optional<int32_t> afterMB, bool cancelled);

  // Samples of the last hour, oldest first.
  size_t Count() const { return count_; }
  const TFigureSample& Sample(size_t i) const { return samples_[(first_ + i) % kCapacity]; }
  // Remembered runs, oldest first; the last one may still be going on.
  size_t RunCount() const { return runCount_; }
  const TRunMark& Run(size_t i) const { return runs_[(runFirst_ + i) % kRunCapacity]; }
  const TRunMark* LastRun() const { return runCount_ ? &Run(runCount_ - 1) : nullptr; }

 private:
  TRunMark& NewestRun() { return runs_[(runFirst_ + runCount_ - 1) % kRunCapacity]; }
  void FollowGain(int64_t timeMs, int32_t freeMB);

  std::array<TFigureSample, kCapacity> samples_{};
  size_t first_ = 0, count_ = 0;
  int64_t newestStartMs_ = 0;  // the first reading merged into the newest sample

  std::array<TRunMark, kRunCapacity> runs_{};
  size_t runFirst_ = 0, runCount_ = 0;
  // The latest reading since the last run ended, while its gain is followed.
  bool following_ = false;
  int64_t followedMs_ = 0;
  int32_t followedMB_ = 0;
};

// The program's clock: the system's millisecond tick count, which wraps every 49.7 days,
// carried on in 64 bits. Read it at least once in every 49 days (each refresh does).
class TTickClock {
 public:
  int64_t Now(uint32_t tick) {
    if (started_) nowMs_ += static_cast<uint32_t>(tick - lastTick_);
    started_ = true;
    lastTick_ = tick;
    return nowMs_;
  }

 private:
  bool started_ = false;
  uint32_t lastTick_ = 0;
  int64_t nowMs_ = 0;
};
