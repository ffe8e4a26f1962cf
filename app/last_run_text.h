#pragma once
// What the "last run" window and the result balloon say of a run's record, as plain texts: the
// facts (when, the amount, free memory and the file cache before and after), the programs that
// gave up memory largest first with the rest summed, and the notes under them.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "probe/run_record.h"

struct LastRunView {
  // Label and value, one pair a line.
  std::vector<std::pair<std::string, std::string>> facts;
  // Name, before, after, gave, took back: the header, a row per listed program, and one row
  // summing the rest. Empty when no program gave memory (or the programs are not known).
  std::vector<std::array<std::string, 5>> table;
  std::vector<std::string> notes;
};

// Programs listed by name; those after them are summed in one row.
inline constexpr size_t kListedGivers = 8;

// The window's texts for the latest run (none: no run yet) at the time nowMs.
LastRunView LastRunViewOf(const TRunRecord* run, int64_t nowMs);
// The line the result balloon adds: the program that gave up most, or that none gave up
// memory; "" when the programs could not be read.
std::string BalloonGiverLine(const TRunRecord* run);
// Bytes as whole megabytes, rounded to the nearest: "812M"; with a sign for a change: "+85M".
std::string MegabytesText(int64_t bytes);
std::string MegabytesChangeText(int64_t bytes);
