#include "tests/plugin/command_random_runs/run_checks.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>

#include "tests/plugin/command_random_runs/row_rule.h"
#include "tests/support/latency_bounds.h"
#include "tests/support/open_handles.h"
#include "tools/host_model/text_conversion.h"

namespace {

constexpr wchar_t kCommandCaption[] = L"フォルダサイズの計算";
constexpr wchar_t kFolderUnreadable[] = L"フォルダの内容を読み取れませんでした";
constexpr wchar_t kNothingTargeted[] = L"ファイル・フォルダが存在しないか，選択されていません";

using Outcomes = std::set<RowOutcome>;

struct Checks {
  const DrawnRun& run;
  const ExpectedEntries& expected;
  const RunObserved& observed;
  const ListWrites& writes;
  const HostEvents& events;
  const DiskFaults& disk;
  const RowLedger& ledger;
  const CancelMark& cancel;
  std::vector<std::string> faults;
  std::vector<Outcomes> outcomes;  // by target: what its row showed at the end (empty: unknown)

  void Fault(const std::string& what) { faults.push_back(what); }
};

std::string Quoted(const std::wstring& text) { return "\"" + ToUtf8(text) + "\""; }

std::string CellsText(const std::array<std::wstring, 2>& cells) {
  return "(" + Quoted(cells[0]) + ", " + Quoted(cells[1]) + ")";
}

bool HostFolderUnreadable(const DrawnRun& run) {
  const DrawnFolderFaults* host = FaultsOf(run, -1);
  return host && host->failRead != -1 && host->failReadAgain != -1;
}

int ExpectedResult(const Checks& checks) {
  return HostFolderUnreadable(checks.run) || !checks.expected.anyTarget ? 0 : 1;
}

void CheckResult(Checks& checks) {
  const RunObserved& observed = checks.observed;
  const bool unreadable = HostFolderUnreadable(checks.run);
  const int expected = ExpectedResult(checks);
  if (observed.result != expected) {
    checks.Fault("returned " + std::to_string(observed.result) + ", expected " +
                 std::to_string(expected));
  }
  std::vector<std::wstring> texts;
  if (unreadable) {
    texts.push_back(kFolderUnreadable);
  } else if (!checks.expected.anyTarget) {
    texts.push_back(kNothingTargeted);
  }
  bool boxesRight = observed.boxes.size() == texts.size();
  for (size_t i = 0; boxesRight && i < texts.size(); ++i) {
    const RecordedMessageBox& box = observed.boxes[i];
    boxesRight = box.text == texts[i] && box.caption == kCommandCaption &&
                 box.style == (MB_OK | MB_ICONHAND) && box.owner == observed.topLevel;
  }
  if (!boxesRight) {
    std::string shown;
    for (const RecordedMessageBox& box : observed.boxes) {
      shown += " [" + ToUtf8(box.caption) + "] " + Quoted(box.text) + " style " +
               std::to_string(box.style) + (box.owner == observed.topLevel ? "" : " other owner");
    }
    checks.Fault("message boxes:" + (shown.empty() ? std::string(" none") : shown) + "; expected " +
                 (texts.empty() ? std::string("none") : Quoted(texts[0])));
  }
  if (expected == 0 && checks.events.FiringsWithDialog() > 0) {
    checks.Fault("the progress dialog showed in a run that was refused");
  }
}

// The texts of an outcome match the row's cells; without a count column the
// other cell must show what the host gave it.
bool ShowsOutcome(const Checks& checks, const ExpectedTarget& target, RowOutcome outcome,
                  const std::array<std::wstring, 2>& cells,
                  const std::array<std::wstring, 2>& hostCells) {
  const DrawnHost& host = checks.run.host;
  const CellTexts& texts = target.texts[static_cast<int>(outcome)];
  if (cells[static_cast<size_t>(host.sizeColumn - 1)] != texts.size) return false;
  if (host.countColumn != -1)
    return cells[static_cast<size_t>(host.countColumn - 1)] == texts.count;
  const size_t other = static_cast<size_t>(2 - host.sizeColumn);
  return cells[other] == hostCells[other];
}

void CheckRows(Checks& checks) {
  const RunObserved& observed = checks.observed;
  const std::vector<ExpectedTarget>& targets = checks.expected.targets;
  std::vector<std::wstring> names;
  for (const ExpectedTarget& target : targets) names.push_back(target.displayName);
  // The rows as the command left them before the sort reordered them.
  const std::vector<ListRowNow>& ended =
      checks.writes.Sorts() > 0 ? checks.writes.BeforeSort() : observed.rows;
  const std::vector<std::vector<int>> byRow = TargetsByRow(LabelsOf(ended), names);
  std::map<LPARAM, std::vector<int>> targetsOfParam;
  for (size_t row = 0; row < ended.size(); ++row) targetsOfParam[ended[row].param] = byRow[row];
  const bool refused = ExpectedResult(checks) == 0;

  std::vector<LPARAM> params;
  for (const ListRowNow& row : observed.rows) {
    params.push_back(row.param);
    const std::wstring* label = checks.ledger.LabelOf(row.param);
    const std::array<std::wstring, 2>* hostCells = checks.ledger.CellsOf(row.param);
    if (!label || !hostCells) {
      checks.Fault("a row that the host never made: " + Quoted(row.label));
      continue;
    }
    if (row.label != *label) {
      checks.Fault("row " + Quoted(*label) + " relabelled " + Quoted(row.label));
    }
    const std::vector<int>& candidates = targetsOfParam[row.param];
    if (candidates.empty() || refused) {
      if (row.cells != *hostCells) {
        checks.Fault("row " + Quoted(row.label) + " shows " + CellsText(row.cells) +
                     ", not a target's row: expected the host's " + CellsText(*hostCells));
      }
      continue;
    }
    bool shown = false;
    for (int candidate : candidates) {
      const ExpectedTarget& target = targets[static_cast<size_t>(candidate)];
      Outcomes matched;
      for (RowOutcome outcome : {RowOutcome::kComplete, RowOutcome::kFailed, RowOutcome::kCancelled,
                                 RowOutcome::kNotBegun}) {
        if (OutcomeAllowed(target, outcome, checks.cancel.cancelled) &&
            ShowsOutcome(checks, target, outcome, row.cells, *hostCells)) {
          matched.insert(outcome);
        }
      }
      shown = shown || !matched.empty();
      if (candidates.size() == 1) checks.outcomes[static_cast<size_t>(candidate)] = matched;
    }
    if (!shown) {
      const ExpectedTarget& target = targets[static_cast<size_t>(candidates[0])];
      const CellTexts& texts = target.texts[static_cast<int>(target.walked)];
      checks.Fault("row " + Quoted(row.label) + " shows " + CellsText(row.cells) + "; expected " +
                   Quoted(texts.size) + " " + Quoted(texts.count) +
                   (checks.cancel.cancelled ? " or a cancel's texts" : "") + " (" +
                   std::to_string(candidates.size()) + " target(s) name it)");
    }
  }
  std::vector<LPARAM> made = checks.ledger.Rows();
  std::sort(params.begin(), params.end());
  if (params != made) {
    checks.Fault("the list holds " + std::to_string(params.size()) + " rows, the host made " +
                 std::to_string(made.size()));
  }
}

// Targets not begun come after every target begun.
void CheckOutcomeOrder(Checks& checks) {
  const std::vector<ExpectedTarget>& targets = checks.expected.targets;
  int lastBegun = -1;
  for (size_t i = 0; i < targets.size(); ++i) {
    const Outcomes& shown = checks.outcomes[i];
    if (!shown.empty() && shown.count(RowOutcome::kNotBegun) == 0) lastBegun = static_cast<int>(i);
  }
  for (int i = 0; i < lastBegun; ++i) {
    const Outcomes& shown = checks.outcomes[static_cast<size_t>(i)];
    if (shown.size() == 1 && *shown.begin() == RowOutcome::kNotBegun) {
      checks.Fault(Quoted(targets[static_cast<size_t>(i)].displayName) +
                   " was not begun, but a target after it was");
    }
  }
}

// A row's place in the sort: without an entry, or its entry's size.
struct SortKey {
  bool entry = false;
  bool known = true;
  bool folder = false;
  std::uint64_t size = 0;
};

SortKey KeyOf(const Checks& checks, const std::wstring& label) {
  const DrawnTree& tree = checks.run.tree;
  for (int item : checks.expected.order) {
    if (DisplayNameOf(checks.run.host, tree.items[item]) != label) continue;
    SortKey key{true, true, tree.items[item].folder,
                tree.items[item].folder ? 0 : tree.items[item].bytes};
    for (size_t t = 0; t < checks.expected.targets.size(); ++t) {
      if (checks.expected.targets[t].item != item) continue;
      const Outcomes& shown = checks.outcomes[t];
      std::set<std::uint64_t> sizes;
      for (RowOutcome outcome : shown) {
        sizes.insert(outcome == RowOutcome::kComplete   ? checks.expected.targets[t].figures.size
                     : outcome == RowOutcome::kNotBegun ? 0
                                                        : ~std::uint64_t{0});
      }
      key.known = sizes.size() == 1;
      if (key.known) key.size = *sizes.begin();
    }
    return key;
  }
  return SortKey{};
}

// The sort's comparison is not a strict weak order in general: rows
// without an entry are decisive against every other row, and sizes are
// decisive where every pair with entries is compared by size (folders and
// files alike, or folders only).
void CheckSort(Checks& checks) {
  const DrawnHost& host = checks.run.host;
  const bool sorts = host.sortBySize && ExpectedResult(checks) == 1;
  if (checks.writes.Sorts() != (sorts ? 1 : 0)) {
    checks.Fault("sorted " + std::to_string(checks.writes.Sorts()) + " times, expected " +
                 std::to_string(sorts ? 1 : 0));
  }
  if (!sorts || checks.writes.Sorts() == 0) return;
  std::vector<SortKey> keys;
  bool allFolders = true;
  for (const ListRowNow& row : checks.observed.rows) {
    keys.push_back(KeyOf(checks, row.label));
    if (keys.back().entry) allFolders = allFolders && keys.back().folder;
  }
  std::string order;
  for (const ListRowNow& row : checks.observed.rows) order += " " + Quoted(row.label);
  for (size_t i = 1; i < keys.size(); ++i) {
    const bool misplaced =
        host.ascending ? keys[i - 1].entry && !keys[i].entry : !keys[i - 1].entry && keys[i].entry;
    if (misplaced) checks.Fault("a row without an entry sorted on the wrong side:" + order);
  }
  if (host.priorityFolder && !allFolders) return;
  const SortKey* last = nullptr;
  for (const SortKey& key : keys) {
    if (!key.entry || !key.known) continue;
    if (last && (host.ascending ? last->size > key.size : last->size < key.size)) {
      checks.Fault("rows out of size order:" + order);
      return;
    }
    last = &key;
  }
}

void CheckHost(Checks& checks) {
  const RunObserved& observed = checks.observed;
  const DrawnHost& host = checks.run.host;
  if (observed.enabledAfter == host.disabledBefore) {
    checks.Fault(std::string("the host's window is ") +
                 (observed.enabledAfter ? "enabled" : "disabled") + " after the call, " +
                 (host.disabledBefore ? "disabled" : "enabled") + " before it");
  }
  if (!checks.events.EnabledAt().empty()) {
    checks.Fault("the host's window enabled at the timer's firing " +
                 std::to_string(checks.events.EnabledAt()[0]) + " with the dialog up");
  }
  if (observed.dialogsLeft != 0) checks.Fault("a dialog left after the call");
  if (observed.windowsAfter != observed.windowsBefore) {
    checks.Fault(std::to_string(observed.windowsBefore) +
                 " windows of the thread before the call, " +
                 std::to_string(observed.windowsAfter) + " after it");
  }
  const bool posted = checks.events.QuitsPosted() > 0;
  if (observed.quitFound != posted) {
    checks.Fault(posted ? "the quit posted during the run is not in the queue"
                        : "a quit in the queue that nobody posted");
  } else if (posted && observed.quitCode != checks.events.LastQuitCode()) {
    checks.Fault("the quit's code is " + std::to_string(observed.quitCode) + ", posted " +
                 std::to_string(checks.events.LastQuitCode()));
  }
  if (observed.currentDirectory != observed.hostFolder) {
    checks.Fault("the current directory is " + Quoted(observed.currentDirectory));
  }
  for (HANDLE handle : observed.handlesAdded) {
    checks.Fault("a handle left open: " + DescribeHandle(handle));
  }
  if (!observed.handlesClosed.empty()) {
    checks.Fault(std::to_string(observed.handlesClosed.size()) +
                 " handles closed that the call did not open");
  }
  if (observed.threadsAfter != observed.threadsBefore) {
    checks.Fault(std::to_string(observed.threadsBefore) + " threads before the call, " +
                 std::to_string(observed.threadsAfter) + " after it");
  }
}

// After a cancel the call returns at once, or as soon as a call that the
// platform cannot abandon (a wait, not a read of a pipe) has returned.
void CheckCancel(Checks& checks) {
  if (!checks.cancel.cancelled) return;
  DWORD from = checks.cancel.tick;
  for (const HoldSeen& hold : checks.disk.Holds()) {
    if (hold.forced) {
      checks.Fault("a call held until the cancel was not abandoned by it (ended by the test)");
    }
    if (hold.kind == DrawnHold::kSleep && static_cast<LONG>(hold.end - from) > 0) from = hold.end;
  }
  const DWORD took = checks.observed.returned - from;
  if (static_cast<LONG>(took) > static_cast<LONG>(kCancelToEndBoundMs)) {
    checks.Fault("returned " + std::to_string(took) + " ms after the cancel (bound " +
                 std::to_string(kCancelToEndBoundMs) + " ms)");
  }
}

}  // namespace

std::vector<std::string> CheckRun(const DrawnRun& run, const ExpectedEntries& expected,
                                  const RunObserved& observed, const ListWrites& writes,
                                  const HostEvents& events, const DiskFaults& disk,
                                  const RowLedger& ledger, const CancelMark& cancel) {
  Checks checks{run, expected, observed, writes, events, disk, ledger, cancel, {}, {}};
  checks.outcomes.resize(expected.targets.size());
  CheckResult(checks);
  CheckRows(checks);
  CheckOutcomeOrder(checks);
  CheckSort(checks);
  CheckHost(checks);
  CheckCancel(checks);
  for (const std::string& fault : writes.Faults()) checks.Fault("list: " + fault);
  for (const std::string& fault : events.Faults()) checks.Fault("host: " + fault);
  for (const std::string& fault : disk.Faults()) checks.Fault("disk: " + fault);
  return checks.faults;
}
