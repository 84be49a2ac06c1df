// The worked examples of the size text: how the host writes a size under
// each of its size settings, cell by cell, and sizes whose scaled value
// rounds by its stored digits. The plug-in's formatting and the host
// model's own writing of sizes are both held to them.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/host_model/host_texts.h"

// One column of the examples: the host's size settings.
struct SizeTextColumn {
  HostSizeStyle style;
  const char* name;
};

inline constexpr int kSizeTextColumnCount = 6;

// No units; base 1024 with two decimals and without; base 1000 with two
// decimals and without; base 1024, KB only, two decimals.
extern const SizeTextColumn kSizeTextColumns[kSizeTextColumnCount];

struct SizeTextExample {
  std::uint64_t size;
  const wchar_t* texts[kSizeTextColumnCount];  // by column
};

extern const std::vector<SizeTextExample> kSizeTextExamples;

// A size whose scaled value is not what its decimal digits suggest, or is an
// exact half: the text follows the double-precision value's own digits.
struct SizeTextRounding {
  std::uint64_t size;
  SizeTextColumn column;
  const wchar_t* text;
};

extern const std::vector<SizeTextRounding> kSizeTextRoundings;
