#include "tests/plugin/command_random_runs/run_checks.h"

#include "tests/plugin/command_random_runs/expected_walk.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>

#include "sizing/worker_threads.h"
#include "tests/plugin/command_random_runs/expected_sort.h"
#include "tests/plugin/command_random_runs/expected_walk.h"
#include "tests/plugin/command_random_runs/fault_drawing.h"
#include "tests/plugin/command_random_runs/host_look.h"
#include "tests/plugin/command_random_runs/row_rule.h"
#include "tests/plugin/command_random_runs/run_latency.h"
#include "tests/plugin/command_random_runs/target_outcomes.h"
#include "tests/support/latency_bounds.h"
#include "tools/host_model/text_conversion.h"

namespace {

constexpr wchar_t kCommandCaption[] = L"フォルダサイズの計算";
constexpr wchar_t kFolderUnreadable[] = L"フォルダの内容を読み取れませんでした";
constexpr wchar_t kNothingTargeted[] = L"ファイル・フォルダが存在しないか，選択されていません";
// The view each generation's list must be in, as its refusal says it.
const wchar_t* ViewRefusal(int generation) {
  switch (generation) {
    case 2: return L"リストを詳細表示にしてください";
    case 4: return L"リストを詳細表示にしてください\n(詳細一覧ではありません)";
    default: return L"リストを簡易詳細表示にしてください\n(詳細一覧、詳細ではありません)";
  }
}

using Outcomes = std::set<RowOutcome>;

struct Checks {
  const DrawnRun& run;
  const ExpectedEntries& expected;
  const RunObserved& observed;
  const RunWatches& watches;
  std::vector<AllowedOutcomes> allowed;
  std::vector<WalkSeen> walks;
  std::vector<Outcomes> outcomes;  // by target: what its row showed at the end (empty: unknown)
  CheckedRun result;

  void Fault(const std::string& what) { result.faults.push_back(what); }
};

std::string Quoted(const std::wstring& text) { return "\"" + ToUtf8(text) + "\""; }

std::string CellsText(const std::array<std::wstring, 2>& cells) {
  return "(" + Quoted(cells[0]) + ", " + Quoted(cells[1]) + ")";
}

bool HostFolderUnreadable(const DrawnRun& run) {
  const DrawnFolderFaults* host = FaultsOf(run, -1);
  return host && host->failRead != -1 && host->failReadAgain != -1;
}

// Why the run is refused (draw_account.h), or empty.
std::string RefusalOf(const DrawnRun& run, const ExpectedEntries& expected) {
  if (LookOf(run.host).viewRefused) return kRefusedView;
  if (HostFolderUnreadable(run)) return kRefusedUnreadable;
  if (!expected.anyTarget) return kRefusedNothing;
  return std::string();
}

// A cancel taken while the host's folder was listed ends the call before
// the pass: nothing is written and no box comes. It must when the listing
// had not ended at the cancel; it may when the listing ended so shortly
// before the cancel that the host's thread had not yet seen its end, and
// then the call shows it by writing nothing.
bool CancelledAtListing(const RunWatches& watches, const RunObserved& observed) {
  if (!watches.cancel.cancelled) return false;
  DWORD listed = 0;
  if (!watches.listing.HostFolderListed(&listed)) return true;
  // The pass began: a target's folder was opened.
  for (const WalkSeen& walk : watches.listing.Walks()) {
    if (walk.began) return false;
  }
  const LONG before = static_cast<LONG>(watches.cancel.tick - listed);
  return before <= static_cast<LONG>(HandOverBoundMs()) && watches.writes.Writes() == 0 &&
         watches.writes.Sorts() == 0 && observed.boxes.empty() && observed.result == 1;
}

void CheckResult(Checks& checks, const std::string& refused) {
  const RunObserved& observed = checks.observed;
  const int expected = refused.empty() || refused == kCancelledAtListing ? 1 : 0;
  if (observed.result != expected) {
    checks.Fault("returned " + std::to_string(observed.result) + ", expected " +
                 std::to_string(expected));
  }
  std::wstring text;
  if (refused == kRefusedView) text = ViewRefusal(checks.run.host.generation);
  if (refused == kRefusedUnreadable) text = kFolderUnreadable;
  if (refused == kRefusedNothing) text = kNothingTargeted;
  // The nested call's own boxes are its check's.
  std::vector<RecordedMessageBox> boxes;
  const NestedCommand* nested = checks.watches.nested;
  for (size_t i = 0; i < observed.boxes.size(); ++i) {
    if (nested && i >= nested->FirstBox() && i < nested->FirstBox() + nested->BoxCount()) continue;
    boxes.push_back(observed.boxes[i]);
  }
  bool boxesRight = boxes.size() == (text.empty() ? 0u : 1u);
  if (boxesRight && !text.empty()) {
    const RecordedMessageBox& box = boxes[0];
    boxesRight = box.text == text && box.caption == kCommandCaption &&
                 box.style == (MB_OK | MB_ICONHAND) && box.owner == observed.topLevel;
  }
  if (!boxesRight) {
    std::string shown;
    for (const RecordedMessageBox& box : boxes) {
      shown += " [" + ToUtf8(box.caption) + "] " + Quoted(box.text) + " style " +
               std::to_string(box.style) + (box.owner == observed.topLevel ? "" : " other owner");
    }
    checks.Fault("message boxes:" + (shown.empty() ? std::string(" none") : shown) + "; expected " +
                 (text.empty() ? std::string("none") : Quoted(text)));
  }
  // The host's folder is listed under the progress: a run refused after
  // the listing (nothing targeted, its folder unreadable) shows the dialog
  // when the listing outlasts the dialog's second, by a clock that hurries
  // or a folder of thousands of items on a busy machine. A run refused for
  // its view never lists.
  const DrawnClock clock = checks.run.host.clock;
  const bool dialogMayCome = refused != kRefusedView && (clock == DrawnClock::kDialogAtSecondPoll ||
                                                         clock == DrawnClock::kFourTimes ||
                                                         ListedItems(checks.run.tree, -1) >= 1000);
  if (expected == 0 && checks.watches.events.FiringsWithDialog() > 0 && !dialogMayCome) {
    checks.Fault("the progress dialog showed in a run that was refused");
  }
}

// The texts of an outcome match the row's cells; without a count column the
// other cell must show what the host gave it.
bool ShowsOutcome(const Checks& checks, const ExpectedTarget& target, RowOutcome outcome,
                  const std::array<std::wstring, 2>& cells,
                  const std::array<std::wstring, 2>& hostCells) {
  const DrawnHost& host = checks.run.host;
  const CellTexts& texts = TextsOf(target, outcome);
  if (cells[static_cast<size_t>(host.sizeColumn - 1)] != texts.size) return false;
  if (host.countColumn != -1)
    return cells[static_cast<size_t>(host.countColumn - 1)] == texts.count;
  const size_t other = static_cast<size_t>(2 - host.sizeColumn);
  return cells[other] == hostCells[other];
}

std::string AllowedText(const ExpectedTarget& target, const AllowedOutcomes& allowed) {
  std::string text;
  for (int outcome = 0; outcome < kRowOutcomes; ++outcome) {
    if (!allowed.allowed[outcome]) continue;
    const CellTexts& texts = target.texts[outcome];
    text += (text.empty() ? "" : " or ") +
            std::string(RowOutcomeName(static_cast<RowOutcome>(outcome))) + " " +
            Quoted(texts.size) + " " + Quoted(texts.count);
  }
  return text + " (" + allowed.why + ")";
}

void CheckRows(Checks& checks, bool refused) {
  const RunObserved& observed = checks.observed;
  const ListWrites& writes = checks.watches.writes;
  const RowLedger& ledger = checks.watches.ledger;
  const std::vector<ExpectedTarget>& targets = checks.expected.targets;
  std::vector<std::wstring> names;
  for (const ExpectedTarget& target : targets) names.push_back(target.displayName);
  // The rows as the command left them before the sort reordered them.
  const std::vector<ListRowNow>& ended = writes.Sorts() > 0 ? writes.BeforeSort() : observed.rows;
  const std::vector<std::vector<int>> byRow = TargetsByRow(LabelsOf(ended), names);
  std::map<LPARAM, std::vector<int>> targetsOfParam;
  for (size_t row = 0; row < ended.size(); ++row) targetsOfParam[ended[row].param] = byRow[row];

  std::vector<LPARAM> params;
  for (const ListRowNow& row : observed.rows) {
    params.push_back(row.param);
    const std::wstring* label = ledger.LabelOf(row.param);
    const std::array<std::wstring, 2>* hostCells = ledger.CellsOf(row.param);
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
      const AllowedOutcomes& allowed = checks.allowed[static_cast<size_t>(candidate)];
      Outcomes matched;
      for (int outcome = 0; outcome < kRowOutcomes; ++outcome) {
        const auto rowOutcome = static_cast<RowOutcome>(outcome);
        if (allowed.allowed[outcome] &&
            ShowsOutcome(checks, target, rowOutcome, row.cells, *hostCells)) {
          matched.insert(rowOutcome);
        }
      }
      shown = shown || !matched.empty();
      if (candidates.size() == 1) checks.outcomes[static_cast<size_t>(candidate)] = matched;
    }
    if (!shown) {
      const size_t first = static_cast<size_t>(candidates[0]);
      checks.Fault("row " + Quoted(row.label) + " shows " + CellsText(row.cells) + "; expected " +
                   AllowedText(targets[first], checks.allowed[first]) + " (" +
                   std::to_string(candidates.size()) + " target(s) name it)");
    }
  }
  std::vector<LPARAM> made = ledger.Rows();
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

// Without a cancel, every walk ends as the hooks see it.
void CheckWalksEnded(Checks& checks) {
  if (checks.watches.cancel.cancelled) return;
  for (size_t t = 0; t < checks.walks.size(); ++t) {
    const WalkSeen& walk = checks.walks[t];
    if (walk.end != WalkEnd::kNotEnded) continue;
    checks.Fault("the walk of " + Quoted(checks.expected.targets[t].displayName) +
                 " did not end as the hooks saw it: " + std::to_string(walk.endsSeen) + " of " +
                 std::to_string(walk.endsNeeded) + " folders' listings ended");
  }
}

void CheckSort(Checks& checks, bool ran) {
  const ListWrites& writes = checks.watches.writes;
  const bool sorts = LookOf(checks.run.host).sortsBySize && ran;
  if (writes.Sorts() != (sorts ? 1 : 0)) {
    checks.Fault("sorted " + std::to_string(writes.Sorts()) + " times, expected " +
                 std::to_string(sorts ? 1 : 0));
  }
  if (!sorts || writes.Sorts() == 0) return;
  // The size each target's entry stands for: by the one outcome the hooks
  // allow it, or else by the one its row shows.
  ShownSizes shown;
  for (size_t t = 0; t < checks.outcomes.size(); ++t) {
    Outcomes outcomes;
    for (int outcome = 0; outcome < kRowOutcomes; ++outcome) {
      if (checks.allowed[t].allowed[outcome]) outcomes.insert(static_cast<RowOutcome>(outcome));
    }
    if (outcomes.size() != 1) outcomes = checks.outcomes[t];
    if (outcomes.size() != 1) continue;
    const RowOutcome outcome = *outcomes.begin();
    shown[static_cast<int>(t)] = outcome == RowOutcome::kComplete
                                     ? checks.expected.targets[t].walk.figures.size
                                 : outcome == RowOutcome::kNotBegun ? 0
                                                                    : ~std::uint64_t{0};
  }
  for (const std::string& fault : CheckSortedOrder(checks.run, checks.expected, shown,
                                                   writes.BeforeSort(), checks.observed.rows)) {
    checks.Fault(fault);
  }
}

void CheckHost(Checks& checks, const std::string& refused) {
  const RunObserved& observed = checks.observed;
  const DrawnHost& host = checks.run.host;
  const HostEvents& events = checks.watches.events;
  // As the host last wanted it: enabled when it was so at the call or the
  // host enabled it since (a disabling is the guard's own state meanwhile,
  // which nobody can tell from it).
  const bool wanted = !host.disabledBefore || events.HostEnabled();
  if (observed.enabledAfter != wanted) {
    checks.Fault(std::string("the host's window is ") +
                 (observed.enabledAfter ? "enabled" : "disabled") + " after the call, " +
                 (host.disabledBefore ? "disabled" : "enabled") + " before it" +
                 (events.HostEnabled() ? ", enabled by the host during it" : ""));
  }
  if (!events.EnabledAt().empty()) {
    checks.Fault("the host's window enabled at the timer's firing " +
                 std::to_string(events.EnabledAt()[0]) + " with the dialog up");
  }
  if (observed.dialogsLeft != 0) checks.Fault("a dialog left after the call");
  if (observed.windowsAfter != observed.windowsBefore) {
    checks.Fault(std::to_string(observed.windowsBefore) +
                 " windows of the thread before the call, " +
                 std::to_string(observed.windowsAfter) + " after it");
  }
  const bool posted = events.QuitsPosted() > 0;
  if (observed.quitFound != posted) {
    checks.Fault(posted ? "the quit posted during the run is not in the queue"
                        : "a quit in the queue that nobody posted");
  } else if (posted && observed.quitCode != events.LastQuitCode()) {
    checks.Fault("the quit's code is " + std::to_string(observed.quitCode) + ", posted " +
                 std::to_string(events.LastQuitCode()));
  }
  // A refusal before the folder is made current leaves the directory alone.
  const std::wstring& directory =
      refused == kRefusedView ? observed.directoryBefore : observed.hostFolder;
  if (observed.currentDirectory != directory) {
    checks.Fault("the current directory is " + Quoted(observed.currentDirectory) + ", expected " +
                 Quoted(directory));
  }
  for (const std::string& handle : observed.handlesLeft) {
    checks.Fault("a handle left open: " + handle);
  }
  if (observed.threadsAfter != observed.threadsBefore) {
    checks.Fault(std::to_string(observed.threadsBefore) + " threads before the call, " +
                 std::to_string(observed.threadsAfter) + " after it");
  }
}

// A call held until a cancel is abandoned by the cancel, not ended by the
// test (some seconds after the cancel, or long after none came). After a
// cancel the call returns at once, or as soon as a call that the platform
// cannot abandon (a wait, not a read of a pipe) has returned.
void CheckCancel(Checks& checks) {
  const CancelMark& cancel = checks.watches.cancel;
  for (const HoldSeen& hold : checks.watches.disk.Holds()) {
    if (!hold.forced) continue;
    checks.Fault(std::string("a call held until a cancel was ended by the test: ") +
                 (cancel.cancelled ? "the cancel did not abandon it" : "no cancel came"));
  }
  if (!cancel.cancelled) return;
  DWORD from = cancel.tick;
  for (const HoldSeen& hold : checks.watches.disk.Holds()) {
    if (hold.kind == DrawnHold::kSleep && static_cast<LONG>(hold.end - from) > 0) from = hold.end;
  }
  DWORD took = checks.observed.returned - from;
  // A nested call of the host's own, made from a firing after the cancel:
  // the run cannot return before it has.
  const std::pair<DWORD, DWORD> nested = checks.watches.events.NestedCall();
  if (nested.first != 0 && static_cast<LONG>(nested.second - from) > 0) {
    const DWORD start = static_cast<LONG>(nested.first - from) > 0 ? nested.first : from;
    took -= nested.second - start;
  }
  const DWORD bound = CancelToEndBoundMs(checks.expected.targets.size());
  if (static_cast<LONG>(took) > static_cast<LONG>(bound)) {
    checks.Fault("returned " + std::to_string(took) + " ms after the cancel (bound " +
                 std::to_string(bound) + " ms)");
  }
}

// The most holds at once, each on a thread of its own.
int MostHeldAtOnce(const std::vector<HoldSeen>& holds, DWORD returned) {
  int most = 0;
  for (const HoldSeen& hold : holds) {
    std::set<DWORD> threads;
    for (const HoldSeen& other : holds) {
      const DWORD otherEnd = other.end != 0 ? other.end : returned;
      if (static_cast<LONG>(other.start - hold.start) <= 0 &&
          static_cast<LONG>(otherEnd - hold.start) > 0) {
        threads.insert(other.thread);
      }
    }
    most = std::max(most, static_cast<int>(threads.size()));
  }
  return most;
}

void CheckWorkers(Checks& checks, bool ran) {
  if (!ran) return;
  const int workers = ExpectedWorkers(checks.run);
  const int listers = checks.watches.listing.ListingThreads();
  if (listers > workers) {
    checks.Fault(std::to_string(listers) + " threads listed folders; the run has " +
                 std::to_string(workers) + " workers");
  }
  const std::vector<HoldSeen> holds = checks.watches.disk.Holds();
  checks.result.mostHeldAtOnce = MostHeldAtOnce(holds, checks.observed.returned);
  checks.result.listers = listers;
  // A network drive's run with as many targets held as it has workers:
  // every one of them is seen listing folders. Not necessarily all held at
  // once (a thread holding a folder is one that lists): a busy machine may
  // start the last worker after the first holds have ended, and in a large
  // run one worker may take two held targets while another lists the quick
  // ones.
  int heldTargets = 0;
  for (const ExpectedTarget& target : checks.expected.targets) {
    const DrawnFolderFaults* faults = FaultsOf(checks.run, target.item);
    heldTargets += faults && faults->hold == DrawnHold::kSleep && faults->holdMs >= 600 ? 1 : 0;
  }
  if (checks.run.tree.root == DrawnRoot::kNetwork && checks.run.host.workers == -1 &&
      heldTargets >= kNetworkDriveWorkers && !checks.watches.cancel.cancelled &&
      listers != kNetworkDriveWorkers) {
    checks.Fault(std::to_string(listers) +
                 " threads listed folders on the network drive (at most " +
                 std::to_string(checks.result.mostHeldAtOnce) +
                 " held at once): " + std::to_string(kNetworkDriveWorkers) + " workers were due");
  }
}

void CheckTheLatency(Checks& checks, bool ran) {
  if (!ran) return;
  LatencyFacts facts;
  facts.clock = checks.run.host.clock;
  facts.callStart = checks.observed.callStart;
  facts.returned = checks.observed.returned;
  facts.dialogCreated = checks.observed.dialogCreated;
  facts.firings = checks.watches.events.FiringTicks();
  for (const WalkSeen& walk : checks.walks) {
    if (walk.began && (facts.firstTargetOpened == 0 ||
                       static_cast<LONG>(walk.opened - facts.firstTargetOpened) < 0)) {
      facts.firstTargetOpened = walk.opened;
    }
  }
  for (const HoldSeen& hold : checks.watches.disk.Holds()) {
    if (hold.thread == checks.observed.hostThread) {
      facts.hostThreadBusy.push_back(
          {hold.start, hold.end != 0 ? hold.end : checks.observed.returned});
    }
  }
  const std::pair<DWORD, DWORD> nested = checks.watches.events.NestedCall();
  if (nested.first != 0) facts.hostThreadBusy.push_back(nested);
  for (const std::string& fault : CheckLatency(facts)) checks.Fault(fault);
}

void CheckAccount(Checks& checks, const std::string& refused) {
  const RunWatches& watches = checks.watches;
  DWORD passEnd = 0;
  RunFacts facts;
  facts.refused = refused;
  facts.firingsWithDialog = watches.events.FiringsWithDialog();
  facts.dialogSeen = facts.firingsWithDialog > 0;
  facts.passEnded = watches.listing.PassEnded(&passEnd);
  facts.returnedAfterPassEnd = facts.passEnded ? checks.observed.returned - passEnd : 0;
  facts.firingAfterPassEnd = watches.events.FiringAfterPassEnd();
  facts.cancelTick = watches.cancel.cancelled ? watches.cancel.tick : 0;
  checks.result.account = AccountForDraws(checks.run, checks.expected, checks.walks,
                                          watches.disk.Played(), watches.events.Played(), facts);
  for (const AccountEntry& entry : checks.result.account) {
    if (entry.state == Accounted::kMissing) {
      checks.Fault("drawn and did not happen: " + entry.what + " (" + entry.reason + ")");
    }
  }
}

}  // namespace

int ExpectedWorkers(const DrawnRun& run) {
  const int workers = run.host.workers;
  if (workers >= 0) return std::min(workers, kMostWorkerThreads);
  if (run.tree.root == DrawnRoot::kNetwork) return kNetworkDriveWorkers;
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  const int processors = static_cast<int>(system.dwNumberOfProcessors);
  return std::max(2, std::min(8, processors));
}

CheckedRun CheckRun(const DrawnRun& run, const ExpectedEntries& expected,
                    const RunObserved& observed, const RunWatches& watches) {
  Checks checks{run, expected, observed, watches, {}, watches.listing.Walks(), {}, {}};
  checks.outcomes.resize(expected.targets.size());
  checks.allowed =
      AllowedOutcomesOf(expected, checks.walks, watches.cancel.cancelled ? watches.cancel.tick : 0);
  const std::string refused =
      CancelledAtListing(watches, observed) ? kCancelledAtListing : RefusalOf(run, expected);
  const bool ran = refused.empty();
  CheckResult(checks, refused);
  CheckRows(checks, !ran);
  CheckOutcomeOrder(checks);
  if (ran) CheckWalksEnded(checks);
  CheckSort(checks, ran);
  CheckHost(checks, refused);
  CheckCancel(checks);
  CheckWorkers(checks, ran);
  CheckTheLatency(checks, ran);
  CheckAccount(checks, refused);
  for (const std::string& fault : watches.writes.Faults()) checks.Fault("list: " + fault);
  for (const std::string& fault : watches.events.Faults()) checks.Fault("host: " + fault);
  for (const std::string& fault : watches.disk.Faults()) checks.Fault("disk: " + fault);
  for (const std::string& fault : watches.listing.Faults()) checks.Fault("disk: " + fault);
  if (watches.nested) {
    for (const std::string& fault : watches.nested->Faults()) checks.Fault("nested: " + fault);
  }
  checks.result.shown.assign(expected.targets.size(), static_cast<RowOutcome>(kRowOutcomes));
  for (size_t t = 0; t < checks.outcomes.size(); ++t) {
    if (checks.outcomes[t].size() == 1) checks.result.shown[t] = *checks.outcomes[t].begin();
  }
  return checks.result;
}
