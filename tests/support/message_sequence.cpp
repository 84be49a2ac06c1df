/*
 * Builds the failure report for two message sequences that differ. Each line shows its index and
 * the expected message padded to one column, then the seen message. A mark flags each line whose
 * flag in differs is set. DisplayWidth lets that padding account for double-width characters.
 */
#include "tests/support/message_sequence.h"

#include <algorithm>
#include <sstream>

namespace {

// Columns on a terminal, roughly: East Asian characters (three- and four-byte
// UTF-8 from U+1000 on) take two, every other character one.
size_t DisplayWidth(const std::string& utf8) {
  size_t width = 0;
  for (const char c : utf8) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) == 0x80) continue;  // continuation byte
    // Lead bytes from 0xE1 upward count two columns, so characters encoded from U+1000 on take
    // two, as the header comment says.
    width += byte >= 0xE1 ? 2 : 1;
  }
  return width;
}

}  // namespace

::testing::AssertionResult SequenceMismatch(const std::vector<std::string>& expected,
                                            const std::vector<std::string>& seen,
                                            const std::vector<bool>& differs) {
  // The first line that differs, or differs.size() if none is flagged.
  const size_t first =
      static_cast<size_t>(std::find(differs.begin(), differs.end(), true) - differs.begin());
  size_t width = 0;
  for (const std::string& line : expected) width = std::max(width, DisplayWidth(line));
  std::ostringstream report;
  report << "the sequences differ from message " << first << " on (expected | seen):\n";
  for (size_t i = 0; i < differs.size(); ++i) {
    const std::string left = i < expected.size() ? expected[i] : "(none)";
    const std::string right = i < seen.size() ? seen[i] : "(none)";
    // Indexes are right-aligned in three columns; for example, 7 prints as "  7".
    report << (differs[i] ? ">" : " ") << " "
           << (i < 10    ? "  "
               : i < 100 ? " "
                         : "")
           << i << "  " << left << std::string(width + 1 - std::min(width, DisplayWidth(left)), ' ')
           << "| " << right << "\n";
  }
  return ::testing::AssertionFailure() << report.str();
}
