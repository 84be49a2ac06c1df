/*
 * Tallies, over many runs, each kind of tree feature, host setting, disk fault, event and outcome:
 * how many runs drew it and in how many it happened. Count takes one run as drawn and what was
 * seen of it (RunHappened). Tree items are tested one by one, host settings are read through
 * HostLook, faults and events come from the run's account, and the run's edges are checked against
 * ExpectWalk's figures. Every kind is recorded through Add into counts_, keyed by its text, so
 * Print and NeverHappened see every kind Count names, whether or not any run drew it.
 */
#include "tests/plugin/command_random_runs/event_tally.h"

#include <iomanip>

#include "tests/plugin/command_random_runs/event_drawing.h"
#include "tests/plugin/command_random_runs/expected_walk.h"
#include "tests/plugin/command_random_runs/host_look.h"
#include "tests/plugin/command_random_runs/label_case.h"
#include "tests/plugin/command_random_runs/run_aim.h"

namespace {

// Every kind of draw that the account names (draw_account.cpp): listed
// here so that a kind that no run drew is counted, and seen, too.
const char* const kAccountKinds[] = {
    "disk: the host's folder read fails once",
    "disk: the host's folder read fails twice",
    "disk: an opening held (a wait)",
    "disk: an opening held past the dialog's second",
    "disk: an opening held (a pipe read, released)",
    "disk: an opening held until a cancel abandons it",
    "disk: the hold in a read",
    "disk: a read fails",
    "disk: a read fails again after the reopening",
    "disk: a folder vanishes before its opening",
    "disk: a folder becomes a file before its opening",
    "disk: a folder goes before its reopening",
    "disk: an opening finds nothing there",
    "disk: an opening fails unreadable",
    "disk: a read finds nothing there",
    "disk: a reopening finds nothing there",
    "disk: a reopening fails unreadable",
    "event: a change of the list as the pass ends",
    "event: a cancel as the pass ends",
};

using ItemTest = bool (*)(const DrawnTree&, const DrawnItem&);

// A name counts when any UTF-16 unit lies from 0x3000 up to, but not including, 0xFF00; 新 (0x65B0)
// counts.
bool Japanese(const DrawnTree&, const DrawnItem& item) {
  for (wchar_t unit : item.name) {
    if (unit >= 0x3000 && unit < 0xFF00) return true;
  }
  return false;
}

bool OtherAlphabets(const DrawnTree&, const DrawnItem& item) {
  return HasOtherCasedLetter(item.name);
}

bool DotOrSpaceAtTheEnd(const DrawnTree&, const DrawnItem& item) {
  // The empty check comes first because back() on an empty name is undefined.
  return !item.name.empty() && (item.name.back() == L'.' || item.name.back() == L' ');
}

bool EmptyFolder(const DrawnTree&, const DrawnItem& item) {
  // A link to a folder also has folder set, so linkTo == -1 keeps links out and counts only real
  // folders holding nothing.
  return item.folder && item.linkTo == -1 && item.children.empty();
}

bool Sparse(const DrawnTree&, const DrawnItem& item) {
  // Only the size is tested, 1 << 30 bytes (1 GiB) or more; folders never count.
  return !item.folder && item.bytes >= (std::uint64_t{1} << 30);
}

bool Exabytes(const DrawnTree&, const DrawnItem& item) {
  return !item.folder && item.bytes >= (std::uint64_t{1} << 60);
}

bool Link(const DrawnTree&, const DrawnItem& item) { return item.linkTo != -1; }
bool Dangling(const DrawnTree&, const DrawnItem& item) { return item.dangling; }
bool ReportsId(const DrawnTree&, const DrawnItem& item) { return item.reportsIdOf != -1; }
// The test is the item's own name at more than 50 units, not the joined path.
bool LongName(const DrawnTree&, const DrawnItem& item) { return item.name.size() > 50; }

bool ManyItems(const DrawnTree& tree, const DrawnItem& item) {
  // The index comes from the item's address, so item must be an element of tree.items itself; a
  // copy would yield a meaningless index.
  return item.folder && ListedItems(tree, static_cast<int>(&item - tree.items.data())) >= 1000;
}

}  // namespace

// operator[] makes the entry even when drawn is false, so a kind no run drew still appears with 0
// and 0; happened is counted only with drawn, so happened never exceeds drawn.
void EventTally::Add(const std::string& kind, bool drawn, bool happened) {
  Counts& counts = counts_[kind];
  if (drawn) ++counts.drawn;
  if (drawn && happened) ++counts.happened;
}

void EventTally::Count(const DrawnRun& run, const RunHappened& happened) {
  ++runs_;
  const DrawnTree& tree = run.tree;
  const DrawnHost& host = run.host;
  const HostLook look = LookOf(host);
  // Host settings count as happened only when the call was checked and returned 1, past its
  // refusals.
  const bool ran = happened.checked && happened.result == 1;

  // The tree: a feature happened when the folder that holds an item of it was listed.
  const std::vector<bool> twins = CaseTwins(tree);
  // With a null test, the item's slot in twins picks names that differ only in case. A feature is
  // met when any matching item's parent was listed: a top-level link has parent -1, met when the
  // host's folder was listed.
  const auto tree_ = [&](const char* kind, ItemTest test) {
    bool drawn = false;
    bool met = false;
    for (const DrawnItem& item : tree.items) {
      const bool twin = test == nullptr && twins[static_cast<size_t>(&item - tree.items.data())];
      if (test ? !test(tree, item) : !twin) continue;
      drawn = true;
      met = met || happened.listedFolders.count(item.parent) != 0;
    }
    Add(std::string("tree: ") + kind, drawn, met);
  };
  tree_("links that loop or lead to another folder (ln -s)", Link);
  tree_("links that lead nowhere", Dangling);
  tree_("a folder listed with an ancestor's file ID", ReportsId);
  tree_("names that differ only in letter case", nullptr);
  tree_("names of other alphabets' letters with case", OtherAlphabets);
  tree_("Japanese names", Japanese);
  tree_("names ending in a dot or a space", DotOrSpaceAtTheEnd);
  tree_("paths past 260 characters", LongName);
  tree_("sparse files of 1 GiB or more", Sparse);
  tree_("sparse files of an exabyte or more", Exabytes);
  tree_("empty folders", EmptyFolder);
  tree_("a folder of a thousand items or more", ManyItems);
  // Drawn when the top level holds 300 or more items of any kind; happened when the host's folder
  // (-1) was listed.
  Add("tree: hundreds of top-level folders", tree.top.size() >= 300,
      happened.listedFolders.count(-1) != 0);

  // The host: a setting happened in a run that got past the refusals.
  const auto host_ = [&](const std::string& kind, bool drawn) { Add("host: " + kind, drawn, ran); };
  // One kind per generation, so each generation is printed even in a tally where none was drawn.
  for (int generation : {2, 4, 5}) {
    host_("generation " + std::to_string(generation), host.generation == generation);
  }
  host_("sizes as when none of their values is stored", look.sizesByDefault);
  host_("plain byte sizes", !look.sizes.scaled);
  host_("sizes in units of 1024", look.sizes.scaled && look.sizes.base == 1024);
  host_("sizes in units of 1000", look.sizes.scaled && look.sizes.base == 1000);
  host_("sizes in units, KB only", look.sizes.scaled && look.sizes.kbOnly);
  host_("sizes in units, no decimals", look.sizes.scaled && !look.sizes.twoDecimals);
  host_("no count column", host.countColumn == -1);
  host_("size and count columns swapped", host.sizeColumn == 2);
  host_("count column by code 6", host.countByCode6);
  host_("folder mark", look.folderMark);
  host_("names upper case", look.letterCase == 1);
  host_("names lower case", look.letterCase == 2);
  // Sorting kinds take happened.sorted instead of ran.
  Add("host: sorted by size, ascending", look.sortsBySize && look.ascending, happened.sorted);
  Add("host: sorted by size, descending", look.sortsBySize && !look.ascending, happened.sorted);
  // A dangling link is left out, so only a real top-level file sets this.
  bool filesAmong = false;
  for (int top : tree.top)
    filesAmong = filesAmong || (!tree.items[top].folder && !tree.items[top].dangling);
  Add("host: sorted by size, folders first, files among them",
      look.sortsBySize && look.foldersFirst && filesAmong, happened.sorted);
  Add("host: sorted by size, folders and files alike", look.sortsBySize && !look.foldersFirst,
      happened.sorted);
  std::set<std::wstring> names;
  std::set<std::wstring> folded;
  // Names are the top-level items as the host displays them, kept both exactly and case-folded.
  for (int top : tree.top) {
    if (tree.items[top].dangling) continue;
    names.insert(DisplayNameOf(look, tree.items[top]));
    folded.insert(FoldedCase(DisplayNameOf(look, tree.items[top])));
  }
  bool nothing = false;
  bool variant = false;
  // A row whose folded label matches no folded name names nothing; one that matches only when
  // folded is a case variant. With the name "Docs", the row "DOCS" is a variant and "Other" names
  // nothing.
  for (const DrawnRow& row : host.rows) {
    const bool alike = folded.count(FoldedCase(row.label)) != 0;
    nothing = nothing || !alike;
    variant = variant || (alike && names.count(row.label) == 0);
  }
  host_("rows that name nothing", nothing);
  host_("row labels that differ from a name only in letter case", variant);
  host_("the whole folder targeted", host.targets == DrawnTargets::kWholeFolder);
  host_("a selection", host.targets == DrawnTargets::kSelection && !host.selected.empty());
  // With nothing selected and no other paths, the call is expected to return 0.
  Add("host: nothing selected",
      host.targets == DrawnTargets::kSelection && host.selected.empty() &&
          host.selectedOther.empty(),
      happened.checked && happened.result == 0);
  Add("host: selected paths gone or in another letter case", !host.selectedOther.empty(),
      happened.checked);
  Add("host: the list in another view", look.viewRefused, happened.checked && happened.result == 0);
  host_("the record names a window inside the host's", host.window != DrawnHostWindow::kTopLevel);
  host_("the host's window disabled before the call", host.disabledBefore);
  // Indexed by DrawnClock's underlying value, so this order and the bound of 4 must follow that
  // enum.
  static const char* const clocks[] = {"the platform's", "dialog at the second poll",
                                       "four times as fast", "wrapping round 2^32"};
  for (int clock = 0; clock < 4; ++clock) {
    host_(std::string("clock: ") + clocks[clock], static_cast<int>(host.clock) == clock);
  }
  for (int workers : {-1, 0, 1, 2, 3, 8}) {
    host_("workers " + std::to_string(workers), host.workers == workers);
  }
  host_("a network drive", tree.root == DrawnRoot::kNetwork);
  host_("a volume of 128-bit file IDs alike in 64 bits", tree.ids == DrawnVolumeIds::kWide);
  host_("a volume without file IDs", tree.ids == DrawnVolumeIds::kNone);

  // The faults and events, by the run's account.
  std::map<std::string, bool> accounted;
  // operator[] inserts false for every listed account kind and every event kind, so they are
  // tallied even when no entry names them.
  for (const char* kind : kAccountKinds) accounted[kind];
  for (int kind = 0; kind < kEventKinds; ++kind) {
    accounted[std::string("event: ") + EventKindName(static_cast<DrawnEventKind>(kind))];
  }
  std::set<std::string> drawnKinds;
  for (const AccountEntry& entry : happened.account) {
    drawnKinds.insert(entry.kind);
    // The OR keeps a kind met once any of its entries happened.
    accounted[entry.kind] = accounted[entry.kind] || entry.state == Accounted::kHappened;
  }
  // A kind absent from this run's account counts as not drawn.
  for (const auto& [kind, met] : accounted) Add(kind, drawnKinds.count(kind) != 0, met);

  // The run's edges.
  bool bigTargets = false;
  bool passTwoTo64 = false;
  const std::set<int> selected(host.selected.begin(), host.selected.end());
  for (size_t i = 0; i < tree.items.size(); ++i) {
    // TopOf(i) == i picks top-level items; only folders that are targets (all of them for the
    // whole folder, else the selected) are walked.
    if (TopOf(tree, static_cast<int>(i)) != static_cast<int>(i) || !tree.items[i].folder) continue;
    if (host.targets != DrawnTargets::kWholeFolder && selected.count(static_cast<int>(i)) == 0) {
      continue;
    }
    const ExpectedFigures figures = ExpectWalk(run, static_cast<int>(i)).figures;
    // A sum of 2^60 or more counts only when the expected walk did not fail; saturated marks a sum
    // past 2^64.
    bigTargets = bigTargets || (!figures.failed && figures.size >= (std::uint64_t{1} << 60));
    passTwoTo64 = passTwoTo64 || figures.saturated;
  }
  // Drawn is always true, so the drawn count of each run kind equals the number of runs.
  Add("run: the progress dialog showed", true, happened.dialog);
  Add("run: cancelled", true, happened.cancelled);
  Add("run: returned 0", true, happened.checked && happened.result == 0);
  Add("run: a target held at its own folder by the cancel shows 中止",
      Aims(run.aims, kAimCancelAtOwnOpening), happened.cancelledAtOwnFolder);
  Add("run: a target that failed before the cancel shows 失敗",
      Aims(run.aims, kAimFailureThenCancel), happened.failedBeforeCancel);
  Add("run: a sum of an exabyte or more shown", bigTargets, happened.exabytesShown);
  Add("run: a sum past 2^64 shown as failed", passTwoTo64, happened.pastTwoTo64Shown);
  // Drawn when the top level holds 128 items or more.
  Add("run: rows written with the list's drawing held", tree.top.size() >= 128,
      happened.drawingHeld);
  // Drawn when the host's list has more than 256 rows.
  Add("run: labels read past the 256th row", host.rows.size() > 256, happened.readPastRow256);
  bool manyItems = false;
  for (const DrawnItem& item : tree.items) manyItems = manyItems || ManyItems(tree, item);
  // Happened when some listing took three or more reads.
  Add("run: a listing of several batches", manyItems, happened.mostReads >= 3);
  // Happened when eight or more listers were seen.
  Add("run: every worker of a network drive seen listing", Aims(run.aims, kAimNetwork),
      happened.listers >= 8);
  bool ownDialog = false;
  for (const DrawnEvent& event : run.events) {
    // A nested command with number 2 is the one drawn to show its own dialog.
    ownDialog = ownDialog || (event.kind == DrawnEventKind::kNestedCommand && event.number == 2);
  }
  Add("run: a nested command's own dialog over the outer one", ownDialog, happened.nestedOwnDialog);
}

void EventTally::Print(std::ostream& out) const {
  // Kinds print in the map's order, sorted by their text, each with two counts six characters
  // wide.
  out << "[ tally    ] " << runs_ << " runs; per kind: runs that drew it, runs in which it "
      << "happened\n";
  for (const auto& [kind, counts] : counts_) {
    out << "[ tally    ] " << std::setw(6) << counts.drawn << std::setw(6) << counts.happened
        << "  " << kind << "\n";
  }
}

// Includes kinds no run drew, since Add records every kind named with zero counts.
std::vector<std::string> EventTally::NeverHappened() const {
  std::vector<std::string> kinds;
  for (const auto& [kind, counts] : counts_) {
    if (counts.happened == 0) kinds.push_back(kind);
  }
  return kinds;
}
