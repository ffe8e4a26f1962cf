#pragma once
// The pop-up meter's graph of free memory over the last minutes, each optimisation marked on
// it, and the line under it that says what the latest run did: worked out from the history
// alone, as whole-pixel fills and a text for the form to paint.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/backend.h"
#include "probe/figure_history.h"

// The time the graph spans, right edge now.
constexpr int64_t kGraphSpanMs = 10 * 60 * 1000;

// The meter's size at 96 DPI: the classic 80 × 75 without the graph, larger with it.
struct MeterSize96 {
  int width, height;
};
MeterSize96 MeterSize(bool withGraph);
// Where the graph's frame lies and where its line of text starts, at 96 DPI.
inline constexpr int kGraphLeft = 6, kGraphTop = 75, kGraphWidth = 120, kGraphHeight = 40;
inline constexpr int kGraphTextTop = kGraphTop + kGraphHeight + 3;

// Free memory within one column of time: the least and the most read in it, and the last.
struct GraphColumn {
  int32_t lowMB = 0, highMB = 0, lastMB = 0;
  bool operator==(const GraphColumn&) const = default;
};
// `columns` columns of equal time from nowMs − spanMs to nowMs, oldest first. A column holds
// the readings that fall in it; one between two readings carries the earlier one on, so that
// the line has no gaps; before the first reading and after the latest there is nothing.
std::vector<std::optional<GraphColumn>> HistoryColumns(const TFigureHistory& history, int64_t nowMs,
                                                       int64_t spanMs, int columns);

// In device pixels; right and bottom excluded.
struct GraphBox {
  int left = 0, top = 0, right = 0, bottom = 0;
};
struct GraphLook {
  int32_t lineColor = 0;
  int32_t bandColor = 0;
  int lineWidth = 1;       // of the frame and the line
  int dash = 3;            // length of the dashes of a cancelled run's mark
  int narrowestBand = 3;   // a run of a second or two still shows
};
// The frame, the marks of the runs (a solid band for a finished run, a dashed one for a
// cancelled run, from its start to its end or to now while it goes on) and the line of free
// memory over them: 0 MB at the bottom, totalMB at the top.
std::vector<WindowFill> HistoryGraphFills(const TFigureHistory& history, int64_t nowMs, int32_t totalMB,
                                          const GraphBox& box, const GraphLook& look);

// A colour for the run marks that stands far from the line's colour, and from the background's
// where the background is a colour (not the wallpaper). Colours as red, green and blue.
int32_t BandColor(int32_t lineRgb, std::optional<int32_t> backRgb);
// How far apart two colours look, squared (red, green and blue weighted as the eye does).
int64_t ColourDistance2(int32_t a, int32_t b);

// The line under the graph: the gain of the latest run and how long ago it ended, then how long
// the gain held ("+812M 3分前 維持中", "+812M 5分前 2分で半減", "0M 1分前 効果なし"), marked
// "中断" when it was cancelled.
std::string LastRunText(const TFigureHistory& history, int64_t nowMs);
// A length of time in its largest whole unit: "57秒", "2分", "3時間", "2日".
std::string SpanText(int64_t ms);
