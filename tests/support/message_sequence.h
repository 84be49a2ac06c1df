// Checks a recorded sequence of messages against the expected one, written
// out as a literal table, as Wine's ok_sequence does; on a mismatch the
// failure shows both sequences side by side, one message a line, every line
// where they differ marked:
//
//   the sequences differ from message 2 on (expected | seen):
//      0  LVM_FINDITEMW(-1, "alpha")        | LVM_FINDITEMW(-1, "alpha")
//      1  LVM_SETITEMW(2, 1, "<1,536>")     | LVM_SETITEMW(2, 1, "<1,536>")
//   >  2  LVM_SETITEMW(2, 2, "2files/1dirs") | LVM_SORTITEMS
//   >  3  LVM_FINDITEMW(-1, "Beta")         | (none)
//
// Any message type will do that has operator== and a Describe overload
// giving one line of text (UTF-8).
//
//   EXPECT_TRUE(SequenceMatches(log.Messages(), kExpected));
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The side-by-side report of two described sequences; differs[i] tells
// whether line i differs (a line that one side lacks always does).
::testing::AssertionResult SequenceMismatch(const std::vector<std::string>& expected,
                                            const std::vector<std::string>& seen,
                                            const std::vector<bool>& differs);

template <typename Message>
::testing::AssertionResult SequenceMatches(const std::vector<Message>& seen,
                                           const std::vector<Message>& expected) {
  if (seen == expected) return ::testing::AssertionSuccess();
  std::vector<std::string> expectedLines;
  std::vector<std::string> seenLines;
  for (const Message& message : expected) expectedLines.push_back(Describe(message));
  for (const Message& message : seen) seenLines.push_back(Describe(message));
  std::vector<bool> differs;
  for (size_t i = 0; i < expected.size() || i < seen.size(); ++i) {
    differs.push_back(i >= expected.size() || i >= seen.size() || !(expected[i] == seen[i]));
  }
  return SequenceMismatch(expectedLines, seenLines, differs);
}
