// The oracle's texts: what a target's two cells must show for each way its
// run may end, written out from the host's settings as the README and the
// user guide describe the host's size texts, independently of the command's
// formatting code.
#pragma once

#include <cstdint>
#include <string>

#include "tests/plugin/command_random_runs/drawn_run.h"
#include "tests/plugin/command_random_runs/expected_figures.h"

// How a target's row may end up.
enum class RowOutcome {
  kComplete,   // its figures
  kFailed,     // "失敗"
  kCancelled,  // "中止": it was being summed when the run was cancelled
  kNotBegun,   // "<0>" and "0files/0dirs": the run was cancelled before it began
};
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

// The size as the host writes sizes, without the brackets.
std::wstring SizeText(std::uint64_t size, const DrawnSizeFormat& format);

// The value's decimal text with that many decimals, rounded as the host
// rounds: its exact decimal expansion taken to 17 significant digits (half
// up), then to the decimals (half up). For values from 1 up.
std::wstring DecimalText(double value, int decimals);
