// The oracle's texts: what a target's two cells must show for each way its
// run may end, from the host's look (host_look.h): the size as the host
// writes sizes (tools/host_model/host_texts.h, exact arithmetic, not the
// command's formatting code), the counts as the README gives them.
#pragma once

#include <cstdint>
#include <string>

#include "tests/plugin/command_random_runs/drawn_run.h"
#include "tests/plugin/command_random_runs/expected_walk.h"

// How a target's row may end up.
enum class RowOutcome {
  kComplete,   // its figures
  kFailed,     // "失敗"
  kCancelled,  // "中止": it was being summed when the run was cancelled
  kNotBegun,   // "<0>" and "0files/0dirs": the run was cancelled before it began
};
inline constexpr int kRowOutcomes = 4;
const char* RowOutcomeName(RowOutcome outcome);

// The texts of a row's size cell (with its angle brackets) and count cell;
// the count text is empty when the host has no count column (the cell is
// then not written).
struct CellTexts {
  std::wstring size;
  std::wstring count;
  bool operator==(const CellTexts& other) const {
    return size == other.size && count == other.count;
  }
};

CellTexts ExpectedTexts(RowOutcome outcome, const ExpectedFigures& figures, const DrawnHost& host);
