#include "tests/plugin/command_random_runs/event_tally.h"

#include <iomanip>

#include "tests/plugin/command_random_runs/label_case.h"

namespace {

bool AnyItem(const DrawnTree& tree, bool (*test)(const DrawnTree&, const DrawnItem&)) {
  for (const DrawnItem& item : tree.items) {
    if (test(tree, item)) return true;
  }
  return false;
}

bool Japanese(const DrawnTree&, const DrawnItem& item) {
  for (wchar_t unit : item.name) {
    if (unit >= 0x3000) return true;
  }
  return false;
}

bool DotOrSpaceAtTheEnd(const DrawnTree&, const DrawnItem& item) {
  return !item.name.empty() && (item.name.back() == L'.' || item.name.back() == L' ');
}

bool CaseTwin(const DrawnTree& tree, const DrawnItem& item) {
  const std::vector<int>& siblings =
      item.parent == -1 ? tree.top : tree.items[item.parent].children;
  for (int sibling : siblings) {
    const DrawnItem& other = tree.items[sibling];
    if (&other != &item && other.name != item.name && SameIgnoringCase(other.name, item.name)) {
      return true;
    }
  }
  return false;
}

bool EmptyFolder(const DrawnTree&, const DrawnItem& item) {
  return item.folder && item.linkTo == -1 && item.children.empty();
}

bool Sparse(const DrawnTree&, const DrawnItem& item) {
  return !item.folder && item.bytes >= (std::uint64_t{1} << 30);
}

bool Link(const DrawnTree&, const DrawnItem& item) { return item.linkTo != -1; }
bool ReportsId(const DrawnTree&, const DrawnItem& item) { return item.reportsIdOf != -1; }
bool LongName(const DrawnTree&, const DrawnItem& item) { return item.name.size() > 50; }

}  // namespace

void EventTally::Add(const std::string& kind, bool drawn, bool happened) {
  Counts& counts = counts_[kind];
  if (drawn) ++counts.drawn;
  if (drawn && happened) ++counts.happened;
}

void EventTally::Count(const DrawnRun& run, const RunHappened& happened) {
  ++runs_;
  const DrawnTree& tree = run.tree;
  const DrawnHost& host = run.host;
  const bool ran = happened.ran;
  const auto tree_ = [&](const char* kind, bool (*test)(const DrawnTree&, const DrawnItem&)) {
    const bool drawn = AnyItem(tree, test);
    Add(std::string("tree: ") + kind, drawn, drawn && ran);
  };
  tree_("links that loop or lead to another folder (ln -s)", Link);
  tree_("a folder listed with an ancestor's file ID", ReportsId);
  tree_("names that differ only in letter case", CaseTwin);
  tree_("Japanese names", Japanese);
  tree_("names ending in a dot or a space", DotOrSpaceAtTheEnd);
  tree_("paths past 260 characters", LongName);
  tree_("sparse files of 1 GiB or more", Sparse);
  tree_("empty folders", EmptyFolder);

  const auto host_ = [&](const std::string& kind, bool drawn) {
    Add("host: " + kind, drawn, drawn && ran);
  };
  host_("generation " + std::to_string(host.generation), true);
  host_("size values absent", host.format.settingsAbsent);
  host_("plain byte sizes", !host.format.scaled);
  host_("sizes in units of 1000", host.format.scaled && host.format.unitBase == 1000);
  host_("sizes in units, KB only", host.format.kbOnly);
  host_("no count column", host.countColumn == -1);
  host_("size and count columns swapped", host.sizeColumn == 2);
  host_("count column by code 6", host.countByCode6);
  host_("folder mark", host.folderMark);
  host_("names upper case", host.letterCase == 1);
  host_("names lower case", host.letterCase == 2);
  host_("sorted by size", host.sortBySize);
  bool nothing = false;
  bool variant = false;
  for (const DrawnRow& row : host.rows) {
    bool names = false;
    bool alike = false;
    for (int top : tree.top) {
      const std::wstring name = DisplayNameOf(host, tree.items[top]);
      names = names || row.label == name;
      alike = alike || SameIgnoringCase(row.label, name);
    }
    nothing = nothing || !alike;
    variant = variant || (alike && !names);
  }
  host_("rows that name nothing", nothing);
  host_("row labels that differ from a name only in letter case", variant);
  host_("the whole folder targeted", host.targets == DrawnTargets::kWholeFolder);
  host_("a selection", host.targets == DrawnTargets::kSelection && !host.selected.empty());
  host_("nothing selected", host.targets == DrawnTargets::kSelection && host.selected.empty());
  host_("the record names a window inside the host's", host.window != DrawnHostWindow::kTopLevel);
  host_("the host's window disabled before the call", host.disabledBefore);
  static const char* const clocks[] = {"the platform's", "dialog at the second poll",
                                       "four times as fast", "wrapping round 2^32"};
  host_(std::string("clock: ") + clocks[static_cast<int>(host.clock)], true);
  host_("workers " + std::to_string(host.workers), true);

  const DiskPlayed& disk = happened.disk;
  const DrawnFolderFaults* hostFolder = FaultsOf(run, -1);
  Add("disk: the host's folder read fails once", hostFolder && hostFolder->failReadAgain == -1,
      disk.hostFolderReadFailures == 1);
  Add("disk: the host's folder read fails twice", hostFolder && hostFolder->failReadAgain != -1,
      disk.hostFolderReadFailures == 2);
  bool holds[4] = {};
  bool longHold = false;
  bool inRead = false;
  bool readOnce = false;
  bool readTwice = false;
  bool atOpen[3] = {};
  bool atReopen = false;
  for (const DrawnFolderFaults& faults : run.faults) {
    if (faults.item == -1) continue;
    holds[static_cast<int>(faults.hold)] = true;
    longHold = longHold || (faults.hold == DrawnHold::kSleep && faults.holdMs >= 1000);
    inRead = inRead || (faults.hold != DrawnHold::kNone && faults.holdInRead);
    readOnce = readOnce || (faults.failRead != -1 && faults.failReadAgain == -1 &&
                            faults.atReopen == DrawnOpenFault::kNone);
    readTwice = readTwice || faults.failReadAgain != -1;
    atOpen[static_cast<int>(faults.atOpen)] = true;
    atReopen = atReopen || faults.atReopen != DrawnOpenFault::kNone;
  }
  Add("disk: an opening held (a wait)", holds[1], disk.holds[1] > 0);
  Add("disk: an opening held past the dialog's second", longHold, disk.longHolds > 0);
  Add("disk: an opening held (a pipe read, released)", holds[2], disk.holds[2] > 0);
  Add("disk: an opening held until a cancel abandons it", holds[3], disk.holds[3] > 0);
  Add("disk: the hold in a read", inRead, disk.holdsInRead > 0);
  Add("disk: a read fails once", readOnce, disk.readFailures > 0);
  Add("disk: a read fails, and again after the reopening", readTwice, disk.readFailuresAgain > 0);
  Add("disk: a folder vanishes before its opening", atOpen[1], disk.vanished > 0);
  Add("disk: a folder becomes a file before its opening", atOpen[2], disk.becameFiles > 0);
  Add("disk: a folder goes before its reopening", atReopen, disk.reopenChanges > 0);

  bool kinds[kEventKinds] = {};
  for (const DrawnEvent& event : run.events) kinds[static_cast<int>(event.kind)] = true;
  for (int kind = 0; kind < kEventKinds; ++kind) {
    const auto eventKind = static_cast<DrawnEventKind>(kind);
    Add(std::string("event: ") + EventKindName(eventKind), kinds[kind], happened.events[kind]);
  }
  bool atTheEnd = false;
  for (const DrawnEvent& event : run.events) atTheEnd = atTheEnd || event.atTheEnd;
  Add("event: a change of the list as the pass ends", atTheEnd, happened.endChange);
  Add("run: the progress dialog showed", true, happened.dialog);
  Add("run: cancelled", true, happened.cancelled);
  Add("run: returned 0", true, happened.result == 0);
}

void EventTally::Print(std::ostream& out) const {
  out << "[ tally    ] " << runs_ << " runs; per kind: runs that drew it, runs in which it "
      << "happened\n";
  for (const auto& [kind, counts] : counts_) {
    out << "[ tally    ] " << std::setw(6) << counts.drawn << std::setw(6) << counts.happened
        << "  " << kind << "\n";
  }
}
