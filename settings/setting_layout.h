#pragma once
// Where the settings dialog's controls stand for the texts of the language shown. The pages
// are rows that read as sentences; a control whose text does not fit grows, what stands right
// of it on its row moves along, and the group boxes, the tree and the dialog widen to hold the
// widest row. Texts that fit leave the classic layout as it is.
#include <functional>
#include <string>
#include <vector>

// One control of a row, at 96 DPI. A control with texts (its caption, or a list's items) is
// as wide as its widest text and `extra` (a check box's box, a list's arrow) at least.
struct LayoutPiece {
  std::vector<std::string> texts;
  int left = 0, width = 0, extra = 0;
};
using LayoutRow = std::vector<LayoutPiece>;

// Measures a text in the dialog font at 96 DPI.
using TextMeasure = std::function<int(const std::string&)>;

// Fits the rows in place and returns the rightmost edge any of them needs.
int FitRows(std::vector<LayoutRow*> rows, const TextMeasure& measure);
// Keeps each text piece inside `right` where its text allows (a label wider than its text
// ends at the edge rather than past it).
void KeepInside(std::vector<LayoutRow*> rows, const TextMeasure& measure, int right);

// The room a grown control keeps after its text.
inline constexpr int kGrowGap = 4;
// The room a check box's box takes before its text, and a drop-down list's arrow and margins,
// and a hotkey field's edges.
inline constexpr int kHotKeyRoom = 8;
inline constexpr int kCheckBoxRoom = 17;
inline constexpr int kDropDownRoom = 32;
