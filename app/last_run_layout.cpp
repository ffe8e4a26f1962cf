/*
 * Places the window's texts from top to bottom as facts, table and notes, measuring each column
 * before placing its cells. Every placed text pushes the right edge outwards, and the window's
 * width and the button's place follow from that edge at the end.
 */
#include "app/last_run_layout.h"

#include <algorithm>

namespace {
constexpr int kMargin = 8;
constexpr int kTextHeight = 13;  // a static text's line in the dialog font
constexpr int kLineStep = 16;
constexpr int kSectionGap = 8;
constexpr int kColumnGap = 10;
constexpr int kButtonWidth = 75, kButtonHeight = 25;
constexpr int kNarrowest = 240;
}  // namespace

LastRunLayout PlanLastRunLayout(const LastRunView& view, const TextMeasure& measure) {
  LastRunLayout layout;
  auto width = [&](const std::string& text) { return measure(text) + kGrowGap; };
  int right = 0;
  auto place = [&](const std::string& text, int left, int top, int w) {
    layout.texts.push_back({text, {left, top, w, kTextHeight}});
    right = std::max(right, left + w);
  };
  int top = kMargin;

  int labels = 0, values = 0;
  for (const auto& [label, value] : view.facts) {
    labels = std::max(labels, width(label));
    values = std::max(values, width(value));
  }
  for (const auto& [label, value] : view.facts) {
    place(label, kMargin, top, labels);
    place(value, kMargin + labels + kColumnGap, top, values);
    top += kLineStep;
  }
  if (!view.facts.empty()) top += kSectionGap;

  if (!view.table.empty()) {
    // Room for five cells: a row with more would write past the end of the array.
    int columns[5] = {};
    for (const auto& row : view.table)
      for (size_t c = 0; c < row.size(); ++c) columns[c] = std::max(columns[c], width(row[c]));
    for (const auto& row : view.table) {
      int left = kMargin;
      for (size_t c = 0; c < row.size(); ++c) {
        place(row[c], left, top, columns[c]);
        left += columns[c] + kColumnGap;
      }
      top += kLineStep;
    }
    top += kSectionGap;
  }

  for (const std::string& note : view.notes) {
    place(note, kMargin, top, width(note));
    top += kLineStep;
  }

  // The button is placed from the right, so the width has to be settled before it.
  layout.width = std::max({right + kMargin, kNarrowest, kMargin + kButtonWidth + kMargin});
  // A line step of 16 already leaves 3 below a text 13 high, so only 5 more are added: the button
  // starts 8 below the last note.
  top += kSectionGap - (kLineStep - kTextHeight);
  layout.close = {layout.width - kMargin - kButtonWidth, top, kButtonWidth, kButtonHeight};
  layout.height = top + kButtonHeight + kMargin;
  return layout;
}
