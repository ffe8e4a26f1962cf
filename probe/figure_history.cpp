#include "probe/figure_history.h"

void TFigureHistory::Keep(int64_t timeMs, int32_t freeMB, int32_t cpu) {
  FollowGain(timeMs, freeMB);
  while (count_ && Sample(0).timeMs < timeMs - kKeptMs) {
    first_ = (first_ + 1) % kCapacity;
    --count_;
  }
  if (count_ && timeMs - newestStartMs_ < kMergeMs) {
    samples_[(first_ + count_ - 1) % kCapacity] = {timeMs, freeMB, cpu};
    return;
  }
  if (count_ == kCapacity) {  // cannot happen with a monotonic clock; the oldest gives way
    first_ = (first_ + 1) % kCapacity;
    --count_;
  }
  samples_[(first_ + count_) % kCapacity] = {timeMs, freeMB, cpu};
  ++count_;
  newestStartMs_ = timeMs;
}

void TFigureHistory::StartRun(int64_t timeMs, int32_t beforeMB) {
  following_ = false;  // the gain of the run before is judged no further
  if (runCount_ == kRunCapacity) {
    runFirst_ = (runFirst_ + 1) % kRunCapacity;
    --runCount_;
  }
  ++runCount_;
  NewestRun() = TRunMark{};
  NewestRun().startMs = timeMs;
  NewestRun().beforeMB = beforeMB;
}

void TFigureHistory::EndRun(int64_t timeMs, std::optional<int32_t> afterMB, bool cancelled) {
  if (!runCount_ || NewestRun().ended) StartRun(timeMs, afterMB.value_or(0));  // its start went unseen
  TRunMark& run = NewestRun();
  run.endMs = timeMs;
  run.ended = true;
  run.cancelled = cancelled;
  run.afterMB = afterMB;
  following_ = run.GainMB() > 0;
  followedMs_ = timeMs;
  followedMB_ = afterMB.value_or(0);
}

void TFigureHistory::FollowGain(int64_t timeMs, int32_t freeMB) {
  if (!following_) return;
  TRunMark& run = NewestRun();
  // Fallen back by half of the gain: free ≤ (before + after) / 2, compared doubled so that an
  // odd gain needs no rounding.
  const int64_t halfway2 = static_cast<int64_t>(run.beforeMB) + *run.afterMB;
  if (2 * static_cast<int64_t>(freeMB) > halfway2) {
    followedMs_ = timeMs;
    followedMB_ = freeMB;
    return;
  }
  // It crossed between the reading before and this one: the moment on the straight line
  // between them, to the nearest millisecond.
  const int64_t above = 2 * static_cast<int64_t>(followedMB_) - halfway2;  // > 0
  const int64_t drop = 2 * (static_cast<int64_t>(followedMB_) - freeMB);    // ≥ above > 0
  const int64_t span = timeMs - followedMs_;
  const int64_t crossedMs = followedMs_ + (span * above * 2 + drop) / (drop * 2);
  run.halfGoneAfterMs = crossedMs - run.endMs;
  following_ = false;
}
