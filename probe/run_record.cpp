#include "probe/run_record.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

int64_t TGiver::TakenBackBytes() const {
  if (!laterBytes) return 0;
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
  return laterMs && given > 0 && 2 * TakenBackBytes() >= given;
}

std::vector<TGiver> GiversOf(const ProcessTable& before, const ProcessTable& after, int& endedDuring) {
  std::unordered_map<uint32_t, const ProcessMemory*> earlier;
  earlier.reserve(before.processes.size());
  for (const ProcessMemory& p : before.processes) earlier.emplace(p.id, &p);
  std::vector<TGiver> givers;
  size_t stayed = 0;
  for (const ProcessMemory& p : after.processes) {
    auto it = earlier.find(p.id);
    if (it == earlier.end() || it->second->started != p.started) continue;  // new, or the id reused
    ++stayed;
    const int64_t beforeBytes = static_cast<int64_t>(it->second->workingSet);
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
  endedDuring = static_cast<int>(before.processes.size() - stayed);
  std::stable_sort(givers.begin(), givers.end(),
                   [](const TGiver& a, const TGiver& b) { return a.GivenBytes() > b.GivenBytes(); });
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
  if (!AwaitsLater() || !later.listed) return;
  TRunRecord& run = Newest();
  std::unordered_map<uint32_t, const ProcessMemory*> now;
  now.reserve(later.processes.size());
  for (const ProcessMemory& p : later.processes) now.emplace(p.id, &p);
  for (TGiver& g : run.givers) {
    auto it = now.find(g.id);
    if (it == now.end() || it->second->started != g.started) {
      g.goneLater = true;
      continue;
    }
    g.laterBytes = static_cast<int64_t>(it->second->workingSet);
  }
  run.laterMs = nowMs;
}
