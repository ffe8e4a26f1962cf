/*
 * Records which processes gave up working-set memory during a run and how much they took back
 * afterwards. Start opens a record and holds the first process table; End compares it with a
 * second one through GiversOf; Later measures the givers again, at most once per run. Processes
 * are matched by id and start time throughout, and the records sit in a ring where the oldest
 * gives way.
 */
#include "probe/run_record.h"

#include <algorithm>
#include <utility>

namespace {
// The processes of a reading by id, to be looked up (a sorted list: smaller in the exe than a
// hash table, and as quick for a few hundred processes).
using IdIndex = std::vector<std::pair<uint32_t, const ProcessMemory*>>;

// The entries point into table.processes, so the table must outlive the index and stay unchanged
// while it is used.
IdIndex IndexById(const ProcessTable& table) {
  IdIndex index;
  index.reserve(table.processes.size());
  for (const ProcessMemory& p : table.processes) index.emplace_back(p.id, &p);
  std::sort(index.begin(), index.end());
  return index;
}

// The same process (id and start alike) in the index, or null.
const ProcessMemory* Find(const IdIndex& index, uint32_t id, uint64_t started) {
  // The null pointer sorts ahead of the real entries with this id, so the search lands on the
  // first of them and the loop can compare start times.
  auto it = std::lower_bound(index.begin(), index.end(), std::make_pair(id, static_cast<const ProcessMemory*>(nullptr)));
  for (; it != index.end() && it->first == id; ++it)
    if (it->second->started == started) return it->second;
  return nullptr;
}
}  // namespace

int64_t TGiver::TakenBackBytes() const {
  if (!laterBytes) return 0;
  // With 20 MB after the run and 80 MB given, a later 50 MB counts as 30, 120 MB as 80 and 10 MB
  // as 0.
  return std::clamp<int64_t>(*laterBytes - afterBytes, 0, GivenBytes());
}

int64_t TRunRecord::GivenBytes() const {
  int64_t sum = 0;
  for (const TGiver& g : givers) sum += g.GivenBytes();
  return sum;
}

int64_t TRunRecord::TakenBackBytes() const {
  int64_t sum = 0;
  for (const TGiver& g : givers) sum += g.TakenBackBytes();
  return sum;
}

bool TRunRecord::GainWentBack() const {
  const int64_t given = GivenBytes();
  // Doubling avoids rounding an odd sum: of 5 bytes given, 3 taken back count as half (6 >= 5), 2
  // do not. Without given > 0, a run with no givers would pass as 0 >= 0.
  return laterMs && given > 0 && 2 * TakenBackBytes() >= given;
}

std::vector<TGiver> GiversOf(const ProcessTable& before, const ProcessTable& after, int& endedDuring) {
  const IdIndex earlier = IndexById(before);
  std::vector<TGiver> givers;
  size_t stayed = 0;
  for (const ProcessMemory& p : after.processes) {
    const ProcessMemory* then = Find(earlier, p.id, p.started);
    if (!then) continue;  // new, or the id reused
    ++stayed;
    const int64_t beforeBytes = static_cast<int64_t>(then->workingSet);
    const int64_t afterBytes = static_cast<int64_t>(p.workingSet);
    if (beforeBytes - afterBytes < TRunRecords::kLeastGivenBytes) continue;
    TGiver giver;
    giver.id = p.id;
    giver.started = p.started;
    giver.name = p.name;
    giver.beforeBytes = beforeBytes;
    giver.afterBytes = afterBytes;
    givers.push_back(std::move(giver));
  }
  // Whatever found no match in the second table has ended: 200 processes before and 190 matched
  // give 10.
  endedDuring = static_cast<int>(before.processes.size() - stayed);
  std::sort(givers.begin(), givers.end(), [](const TGiver& a, const TGiver& b) {
    // Largest giver first; equal amounts fall back to the id so that the order is repeatable.
    return a.GivenBytes() != b.GivenBytes() ? a.GivenBytes() > b.GivenBytes() : a.id < b.id;
  });
  return givers;
}

void TRunRecords::Start(int64_t nowMs, int32_t amountMB, int32_t freeBeforeMB, ProcessTable before,
                        std::optional<uint64_t> cacheBytes) {
  if (count_ == kKept) {
    first_ = (first_ + 1) % kKept;
    --count_;
  }
  ++count_;
  TRunRecord& run = Newest();
  // The ring slot may still hold an old run, whose givers and later reading must not leak into
  // this one.
  run = TRunRecord{};
  run.startMs = nowMs;
  run.amountMB = amountMB;
  run.freeBeforeMB = freeBeforeMB;
  run.cacheBeforeBytes = cacheBytes;
  run.listedBefore = before.listed;
  run.unreadable = before.unreadable;
  run.otherUsers = before.otherUsers;
  before_ = std::move(before);
}

void TRunRecords::End(int64_t nowMs, bool cancelled, std::optional<int32_t> freeAfterMB,
                      const ProcessTable& after, std::optional<uint64_t> cacheBytes) {
  if (!count_ || Newest().ended) {  // its start went unseen: nothing to compare with
    Start(nowMs, 0, freeAfterMB.value_or(0), ProcessTable{}, std::nullopt);
  }
  TRunRecord& run = Newest();
  run.endMs = nowMs;
  run.ended = true;
  run.cancelled = cancelled;
  run.freeAfterMB = freeAfterMB;
  run.cacheAfterBytes = cacheBytes;
  run.listedAfter = after.listed;
  if (run.listedBefore && run.listedAfter) {
    run.givers = GiversOf(before_, after, run.endedDuring);
    // Takes the larger count, because a sum would count a process met in both readings twice.
    run.unreadable = std::max(run.unreadable, after.unreadable);
    run.otherUsers = std::max(run.otherUsers, after.otherUsers);
  }
  before_ = ProcessTable{};  // nothing of it is kept past the run
}

bool TRunRecords::AwaitsLater() const {
  const TRunRecord* run = Latest();
  return run && run->ProgramsKnown() && !run->laterMs;
}

void TRunRecords::Later(int64_t nowMs, const ProcessTable& later) {
  // An unlisted reading leaves laterMs unset, so the run goes on waiting and a later call can
  // still complete it.
  if (!AwaitsLater() || !later.listed) return;
  TRunRecord& run = Newest();
  const IdIndex now = IndexById(later);
  for (TGiver& g : run.givers) {
    if (const ProcessMemory* p = Find(now, g.id, g.started))
      g.laterBytes = static_cast<int64_t>(p->workingSet);
    else
      g.goneLater = true;
  }
  run.laterMs = nowMs;
}
