/*
 * Gives the texts a target's two cells must show for each row outcome. Fixed outcomes have fixed
 * texts, and a complete walk shows its size as the host formats sizes plus its file and folder
 * counts.
 */
#include "tests/plugin/command_random_runs/expected_texts.h"

#include "tests/plugin/command_random_runs/host_look.h"
#include "tools/host_model/host_texts.h"

const char* RowOutcomeName(RowOutcome outcome) {
  switch (outcome) {
    case RowOutcome::kComplete: return "its figures";
    case RowOutcome::kFailed: return "失敗";
    case RowOutcome::kCancelled: return "中止";
    case RowOutcome::kNotBegun: return "not begun";
  }
  // Reached only for a value outside the four outcomes.
  return "?";
}

CellTexts ExpectedTexts(RowOutcome outcome, const ExpectedFigures& figures, const DrawnHost& host) {
  // A countColumn of -1 means the host has no count column, so every count text is empty.
  const bool counts = host.countColumn != -1;
  switch (outcome) {
    case RowOutcome::kFailed: return {L"<失敗>", counts ? L"失敗" : L""};
    case RowOutcome::kCancelled: return {L"<中止>", counts ? L"中止" : L""};
    case RowOutcome::kNotBegun: return {L"<0>", counts ? L"0files/0dirs" : L""};
    case RowOutcome::kComplete: break;
  }
  // For example, 3 files and 2 folders give the count text "3files/2dirs".
  return {L"<" + HostSizeText(figures.size, LookOf(host).sizes) + L">",
          counts ? std::to_wstring(figures.files) + L"files/" + std::to_wstring(figures.folders) +
                       L"dirs"
                 : L""};
}
