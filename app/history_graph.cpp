/*
 * Turns the history of readings and runs into coloured rectangles for the meter's graph, and into
 * short texts. Readings and run marks both go through ColumnOf, so the bands and the line share
 * one time scale. Readings are folded into columns first; the fills then come out in painting
 * order, bands, frame and line, so that the line stays visible over a band. The functions work
 * from the history and the time handed to them and keep no state between calls.
 */
#include "app/history_graph.h"

#include <algorithm>

#include "framework/conversions.h"
#include "texts/texts.h"

MeterSize96 MeterSize(bool withGraph) {
  if (!withGraph) return {80, 75};
  // With the graph: 6 + 120 + 6 = 132 wide and 118 + 16 = 134 high.
  return {kGraphLeft + kGraphWidth + kGraphLeft, kGraphTextTop + 16};
}

namespace {
// The column of a moment within the span (clamped to the first and the last).
int ColumnOf(int64_t timeMs, int64_t nowMs, int64_t spanMs, int columns) {
  // A time later than now counts as now and lands in the last column. Over 118 columns and 600000
  // ms, an age of 60000 gives 60000 * 118 / 600000 = 11, so column 117 - 11 = 106.
  const int64_t age = std::max<int64_t>(nowMs - timeMs, 0);
  if (age >= spanMs) return 0;
  return columns - 1 - static_cast<int>(age * columns / spanMs);
}
}  // namespace

std::vector<std::optional<GraphColumn>> HistoryColumns(const TFigureHistory& history, int64_t nowMs,
                                                       int64_t spanMs, int columns) {
  std::vector<std::optional<GraphColumn>> result(static_cast<size_t>(std::max(columns, 0)));
  if (columns <= 0 || spanMs <= 0) return result;
  std::optional<int32_t> before;  // the last reading before the span
  int newest = -1;
  // Relies on samples running from oldest to newest: the first one later than now ends the scan,
  // and the last one older than the span is what stays in before.
  for (size_t i = 0; i < history.Count(); ++i) {
    const TFigureSample& s = history.Sample(i);
    if (s.timeMs > nowMs) break;
    if (nowMs - s.timeMs >= spanMs) {
      before = s.freeMB;
      continue;
    }
    const int c = ColumnOf(s.timeMs, nowMs, spanMs, columns);
    auto& column = result[static_cast<size_t>(c)];
    if (!column) {
      column = GraphColumn{s.freeMB, s.freeMB, s.freeMB};
    } else {
      column->lowMB = std::min(column->lowMB, s.freeMB);
      column->highMB = std::max(column->highMB, s.freeMB);
      column->lastMB = s.freeMB;
    }
    newest = c;
  }
  // A reading from before the span fills the left edge up to the first reading inside it. Filling
  // stops at the newest reading's column, so with no reading inside the span every column stays
  // empty, even if an older one exists.
  std::optional<int32_t> carried = before;
  for (int c = 0; c <= newest; ++c) {
    auto& column = result[static_cast<size_t>(c)];
    if (column)
      carried = column->lastMB;
    else if (carried)
      column = GraphColumn{*carried, *carried, *carried};
  }
  return result;
}

std::vector<WindowFill> HistoryGraphFills(const TFigureHistory& history, int64_t nowMs, int32_t totalMB,
                                          const GraphBox& box, const GraphLook& look) {
  std::vector<WindowFill> fills;
  const int lw = std::max(look.lineWidth, 1);
  // Inside the frame.
  const int pl = box.left + lw, pt = box.top + lw, pr = box.right - lw, pb = box.bottom - lw;
  const int columns = pr - pl, height = pb - pt;
  if (columns <= 0 || height < lw) return fills;

  for (size_t i = 0; i < history.RunCount(); ++i) {
    const TRunMark& run = history.Run(i);
    const int64_t endMs = run.ended ? run.endMs : nowMs;
    if (endMs < nowMs - kGraphSpanMs || run.startMs > nowMs) continue;
    // A short run is widened to the right, then pushed back left if that passes the edge: with 118
    // columns and a narrowest band of 3, a run begun just now gets first 117 and last 120, which
    // become 115 and 118. Capping the width at the column count keeps first from going below 0.
    const int narrowest = std::min(std::max(look.narrowestBand, 1), columns);
    int first = ColumnOf(run.startMs, nowMs, kGraphSpanMs, columns);
    int last = std::max(ColumnOf(endMs, nowMs, kGraphSpanMs, columns) + 1, first + narrowest);
    if (last > columns) {
      first -= last - columns;
      last = columns;
    }
    if (!run.cancelled) {
      fills.push_back({pl + first, pt, pl + last, pb, look.bandColor});
      continue;
    }
    const int dash = std::max(look.dash, 1);
    for (int y = pt; y < pb; y += 2 * dash) fills.push_back({pl + first, y, pl + last, std::min(y + dash, pb), look.bandColor});
  }

  fills.push_back({box.left, box.top, box.right, pt, look.lineColor});
  fills.push_back({box.left, pb, box.right, box.bottom, look.lineColor});
  fills.push_back({box.left, pt, pl, pb, look.lineColor});
  fills.push_back({pr, pt, box.right, pb, look.lineColor});

  if (totalMB <= 0) return fills;
  // The line's top row for a figure: 0 MB lies on the bottom, totalMB on the top.
  const int64_t rise = height - lw;
  auto y = [&](int32_t mb) {
    const int64_t v = std::clamp<int64_t>(mb, 0, totalMB);
    return pt + static_cast<int>(rise - (v * rise + totalMB / 2) / totalMB);
  };
  std::optional<int> previous;
  const auto cols = HistoryColumns(history, nowMs, kGraphSpanMs, columns);
  for (int c = 0; c < columns; ++c) {
    const auto& column = cols[static_cast<size_t>(c)];
    if (!column) {
      previous.reset();
      continue;
    }
    // From the previous column's last figure through this column's least and most.
    int top = y(column->highMB), bottom = y(column->lowMB);
    // Rows count downwards, so the higher figure has the smaller row. Reaching back to the
    // previous column's last row joins the strokes where the figure jumps.
    if (previous) {
      top = std::min(top, *previous);
      bottom = std::max(bottom, *previous);
    }
    fills.push_back({pl + c, top, std::min(pl + c + lw, pr), bottom + lw, look.lineColor});
    previous = y(column->lastMB);
  }
  return fills;
}

// The weights add up to 9, so black against white gives 9 * 255 * 255 = 585225, the largest
// result.
int64_t ColourDistance2(int32_t a, int32_t b) {
  auto channel = [](int32_t c, int shift) { return static_cast<int64_t>((c >> shift) & 0xFF); };
  const int64_t dr = channel(a, 0) - channel(b, 0);
  const int64_t dg = channel(a, 8) - channel(b, 8);
  const int64_t db = channel(a, 16) - channel(b, 16);
  return 2 * dr * dr + 4 * dg * dg + 3 * db * db;
}

int32_t BandColor(int32_t lineRgb, std::optional<int32_t> backRgb) {
  // Red, green and blue as the system keeps them: blue in the high byte. Orange first: it is
  // taken where it stands out as well as any.
  static constexpr int32_t kCandidates[] = {0x00008CFF, 0x0000FFFF, 0x00FF00FF, 0x00FFFF00, 0x0000C000,
                                            0x000000FF, 0x00FF0000, 0x00FFFFFF, 0x00000000};
  int32_t best = kCandidates[0];
  int64_t bestDistance = -1;
  for (int32_t c : kCandidates) {
    int64_t d = ColourDistance2(c, lineRgb);
    if (backRgb) d = std::min(d, ColourDistance2(c, *backRgb));
    // Strictly greater, so that of equals the earlier candidate stays. Against a black line alone,
    // orange scores 208450 and white 585225, so white is taken.
    if (d > bestDistance) {
      best = c;
      bestDistance = d;
    }
  }
  return best;
}

// Cuts off the remainder: 119 seconds read as 1 minute. A negative length counts as 0 seconds.
std::string SpanText(int64_t ms) {
  const int64_t seconds = std::max<int64_t>(ms, 0) / 1000;
  if (seconds < 60) return Text(TextId::SpanSeconds, {seconds});
  const int64_t minutes = seconds / 60;
  if (minutes < 60) return Text(TextId::SpanMinutes, {minutes});
  const int64_t hours = minutes / 60;
  if (hours < 24) return Text(TextId::SpanHours, {hours});
  return Text(TextId::SpanDays, {hours / 24});
}

std::string LastRunText(const TFigureHistory& history, int64_t nowMs) {
  const TRunMark* run = history.LastRun();
  if (!run) return TextOf(TextId::HistoryNoRun);
  if (!run->ended) return TextOf(TextId::HistoryRunning);
  const std::string mark = run->cancelled ? TextOf(TextId::HistoryCancelled) : "";
  const std::string ago = Text(TextId::HistoryAgo, {SpanText(nowMs - run->endMs)});
  // Without a reading after the run nothing is known of its gain, and nothing is claimed.
  const std::string join = TextOf(TextId::HistoryJoin);
  if (!run->afterMB) return mark + ago + join + TextOf(TextId::HistoryNotMeasured);
  const int32_t gain = run->GainMB();
  // A loss brings its minus sign from the number itself; 0 gets no sign.
  const std::string gainText = (gain > 0 ? "+" : "") + IntToStr(gain) + "M";
  std::string held;
  if (gain <= 0)
    held = TextOf(TextId::HistoryNoGain);
  else if (run->halfGoneAfterMs)
    held = Text(TextId::HistoryHalfGone, {SpanText(*run->halfGoneAfterMs)});
  else
    held = TextOf(TextId::HistoryHolding);
  return mark + gainText + join + ago + join + held;
}
