/*
 * Puts one run record into words: label and value facts, a table of the programs that gave memory,
 * and closing notes, plus a single line for the balloon. Byte amounts are summed and subtracted as
 * bytes and rounded to megabytes when they become text. What was not measured is shown as not
 * known, and a view may end early, with facts alone or without a table.
 */
#include "app/last_run_text.h"

#include <algorithm>

#include "app/history_graph.h"
#include "framework/conversions.h"
#include "texts/texts.h"

namespace {
constexpr int64_t kMB = 1048576;

// Rounds halves away from zero, the same on both sides: 1.5 MB gives 2 and -1.5 MB gives -2.
// Adding the half without regard to sign would turn -1.5 into -1.
int64_t RoundedMB(int64_t bytes) {
  return bytes >= 0 ? (bytes + kMB / 2) / kMB : -((-bytes + kMB / 2) / kMB);
}

std::string Change(const std::string& before, const std::string& after, const std::string& change) {
  return Text(TextId::LastRunChange, {before, after, change});
}
}  // namespace

std::string MegabytesText(int64_t bytes) { return std::to_string(RoundedMB(bytes)) + "M"; }

// The sign follows the rounded figure, so a gain of 400 KB reads "0M" and not "+0M".
std::string MegabytesChangeText(int64_t bytes) {
  const int64_t mb = RoundedMB(bytes);
  return (mb > 0 ? "+" : "") + std::to_string(mb) + "M";
}

LastRunView LastRunViewOf(const TRunRecord* run, int64_t nowMs) {
  LastRunView view;
  if (!run) {
    view.notes.push_back(TextOf(TextId::LastRunNone));
    return view;
  }
  const std::string ended =
      run->ended ? Text(TextId::HistoryAgo, {SpanText(nowMs - run->endMs)}) : TextOf(TextId::HistoryRunning);
  std::string amount = Text(TextId::LastRunAmount, {run->amountMB});
  if (run->cancelled) amount = Text(TextId::LastRunCancelled, {amount});
  const std::string unknown = TextOf(TextId::LastRunNotKnown);
  const std::string freeBefore = IntToStr(run->freeBeforeMB) + "M";
  // The difference is widened to 64 bits before the subtraction and multiplied back into bytes, so
  // that it passes through the same signed formatting; the rounding returns it unchanged.
  const std::string free =
      run->freeAfterMB
          ? Change(freeBefore, IntToStr(*run->freeAfterMB) + "M",
                   MegabytesChangeText((static_cast<int64_t>(*run->freeAfterMB) - run->freeBeforeMB) * kMB))
          : Change(freeBefore, unknown, unknown);
  std::string cache = unknown;
  // Both readings are needed for a change. They are made signed first, so that a cache that shrank
  // gives a negative difference.
  if (run->cacheBeforeBytes && run->cacheAfterBytes) {
    const auto before = static_cast<int64_t>(*run->cacheBeforeBytes);
    const auto after = static_cast<int64_t>(*run->cacheAfterBytes);
    cache = Change(MegabytesText(before), MegabytesText(after), MegabytesChangeText(after - before));
  }
  view.facts = {{TextOf(TextId::LastRunEndedLabel), ended},
                {TextOf(TextId::LastRunAmountLabel), amount},
                {TextOf(TextId::LastRunFreeLabel), free},
                {TextOf(TextId::LastRunCacheLabel), cache}};
  // While the run goes on the view ends here, with the four facts and no notes.
  if (!run->ended) return view;
  if (!run->ProgramsKnown()) {
    view.notes.push_back(TextOf(TextId::LastRunNoList));
    return view;
  }

  const bool later = run->laterMs.has_value();
  // Shows "-" until the later reading exists; a program that had gone by then gets a word instead
  // of an amount.
  auto tookBack = [&](const TGiver& g) -> std::string {
    if (!later) return "-";
    if (g.goneLater) return TextOf(TextId::LastRunGone);
    return MegabytesText(g.TakenBackBytes());
  };
  if (!run->givers.empty()) {
    // Each row, this heading included, has five cells, which is as many as the layout has columns
    // for.
    view.table.push_back({TextOf(TextId::LastRunProgram), TextOf(TextId::LastRunBefore),
                          TextOf(TextId::LastRunAfter), TextOf(TextId::LastRunGave),
                          TextOf(TextId::LastRunTookBack)});
    const size_t listed = std::min(run->givers.size(), kListedGivers);
    for (size_t i = 0; i < listed; ++i) {
      const TGiver& g = run->givers[i];
      view.table.push_back({g.name, MegabytesText(g.beforeBytes), MegabytesText(g.afterBytes),
                            MegabytesText(g.GivenBytes()), tookBack(g)});
    }
    // The programs beyond the listed ones share one row. It is rounded once, after adding up:
    // three programs of 0.4 MB each make 1.2 MB and read "1M", where adding rounded figures would
    // give 0.
    if (run->givers.size() > listed) {
      int64_t before = 0, after = 0, given = 0, taken = 0;
      for (size_t i = listed; i < run->givers.size(); ++i) {
        const TGiver& g = run->givers[i];
        before += g.beforeBytes;
        after += g.afterBytes;
        given += g.GivenBytes();
        taken += g.TakenBackBytes();
      }
      view.table.push_back({Text(TextId::LastRunMore, {static_cast<int64_t>(run->givers.size() - listed)}),
                            MegabytesText(before), MegabytesText(after), MegabytesText(given),
                            later ? MegabytesText(taken) : "-"});
    }
  }
  // Exactly one of these four notes is added. The order matters: laterMs is read in the last two
  // branches, which are reached when it has a value.
  if (run->givers.empty())
    view.notes.push_back(TextOf(TextId::LastRunNoGivers));
  else if (!later)
    view.notes.push_back(Text(TextId::LastRunLaterDue, {SpanText(TRunRecords::kLaterReadingMs)}));
  else if (run->GainWentBack())
    view.notes.push_back(Text(TextId::LastRunWentBack, {SpanText(*run->laterMs - run->endMs)}));
  else
    view.notes.push_back(Text(TextId::LastRunLaterRead, {SpanText(*run->laterMs - run->endMs)}));
  // A standard user cannot open other users' processes at all: those and the ones opened but
  // found to be another user's are one count to the user, of processes not read.
  view.notes.push_back(Text(TextId::LastRunUnreadable, {run->unreadable + run->otherUsers}));
  return view;
}

// Empty when there is no run or its programs are not known, which differs from a known list
// without givers. The first giver is named as the largest, so the list has to be sorted by what
// was given, largest first.
std::string BalloonGiverLine(const TRunRecord* run) {
  if (!run || !run->ProgramsKnown()) return "";
  if (run->givers.empty()) return TextOf(TextId::BalloonNoGiver);
  const TGiver& largest = run->givers.front();
  return Text(TextId::BalloonLargestGiver, {largest.name, MegabytesText(largest.GivenBytes())});
}
