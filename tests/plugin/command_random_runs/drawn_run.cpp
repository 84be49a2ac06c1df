/*
 * Holds helpers over the drawn tree, where each item's parent is an index and -1 stands for the
 * host's folder, and writes a text account of a whole run for the log. DescribeRun writes the seed
 * and aims, then the tree, host, disk faults and events, each as indented lines appended to one
 * string. The enum-to-text helpers return "?" for any value their switch does not name. Long trees
 * and row lists are cut off at a fixed count.
 */
#include "tests/plugin/command_random_runs/drawn_run.h"

#include <cstdio>

#include "tests/plugin/command_random_runs/run_aim.h"
#include "tools/host_model/text_conversion.h"

// Names are joined up through the parents with backslashes and no leading backslash. For example,
// item "c" under "b" under top-level "a" gives "a\b\c", relative to the host's folder.
std::wstring RelativePath(const DrawnTree& tree, int item) {
  std::wstring path = tree.items[item].name;
  for (int parent = tree.items[item].parent; parent != -1; parent = tree.items[parent].parent) {
    path = tree.items[parent].name + L"\\" + path;
  }
  return path;
}

// A top-level item is its own top.
int TopOf(const DrawnTree& tree, int item) {
  while (tree.items[item].parent != -1) item = tree.items[item].parent;
  return item;
}

// Top-level items have depth 0; each parent above adds one.
int DepthOf(const DrawnTree& tree, int item) {
  int depth = 0;
  for (int parent = tree.items[item].parent; parent != -1; parent = tree.items[parent].parent) {
    ++depth;
  }
  return depth;
}

// An item holds itself. Ancestor -1 never matches, because the loop stops on reaching -1.
bool Holds(const DrawnTree& tree, int ancestor, int item) {
  for (; item != -1; item = tree.items[item].parent) {
    if (item == ancestor) return true;
  }
  return false;
}

// Folder -1 gives the host's folder's top-level items.
const std::vector<int>& ChildrenOf(const DrawnTree& tree, int folder) {
  return folder == -1 ? tree.top : tree.items[folder].children;
}

// Returns the first entry drawn for the item, or null when it has none; the search is linear.
const DrawnFolderFaults* FaultsOf(const DrawnRun& run, int item) {
  for (const DrawnFolderFaults& faults : run.faults) {
    if (faults.item == item) return &faults;
  }
  return nullptr;
}

const char* EventKindName(DrawnEventKind kind) {
  switch (kind) {
    case DrawnEventKind::kCancelButton: return "cancel by the button";
    case DrawnEventKind::kCancelEscape: return "cancel by Esc";
    case DrawnEventKind::kCancelClose: return "cancel by the close box";
    case DrawnEventKind::kRefresh: return "list refreshed";
    case DrawnEventKind::kRename: return "row renamed";
    case DrawnEventKind::kDelete: return "row deleted";
    case DrawnEventKind::kInsert: return "row inserted";
    case DrawnEventKind::kQuit: return "quit posted";
    case DrawnEventKind::kResize: return "window resized";
    case DrawnEventKind::kActivateOther: return "another window activated";
    case DrawnEventKind::kNestedCommand: return "a nested command";
    case DrawnEventKind::kHostEnables: return "the host enables its window";
    case DrawnEventKind::kHostDisables: return "the host disables its window";
  }
  return "?";
}

namespace {

const char* ClockName(DrawnClock clock) {
  switch (clock) {
    case DrawnClock::kReal: return "real";
    case DrawnClock::kDialogAtSecondPoll: return "dialog at the second poll";
    case DrawnClock::kFourTimes: return "four times as fast";
    case DrawnClock::kWrapping: return "wrapping round 2^32";
  }
  return "?";
}

}  // namespace

const char* HoldName(DrawnHold hold) {
  switch (hold) {
    case DrawnHold::kNone: return "none";
    case DrawnHold::kSleep: return "sleep";
    case DrawnHold::kPipeReleased: return "pipe read, released";
    case DrawnHold::kPipeUntilCancel: return "pipe read until a cancel";
  }
  return "?";
}

namespace {

const char* OpenFaultName(DrawnOpenFault fault) {
  switch (fault) {
    case DrawnOpenFault::kNone: return "none";
    case DrawnOpenFault::kVanish: return "vanishes";
    case DrawnOpenFault::kBecomeFile: return "becomes a file";
  }
  return "?";
}

std::string Quoted(const std::wstring& text) { return "\"" + ToUtf8(text) + "\""; }

std::string Number(long long value) { return std::to_string(value); }

void DescribeTree(const DrawnTree& tree, std::string& text) {
  text += "  tree (" + std::string(tree.linuxSide ? "made on the Linux side" : "made by Windows") +
          (tree.root == DrawnRoot::kMemory    ? ", on a memory file system"
           : tree.root == DrawnRoot::kNetwork ? ", on a network drive"
                                              : "") +
          (tree.ids == DrawnVolumeIds::kWide   ? ", 128-bit file IDs alike in 64 bits (\"ReFS\")"
           : tree.ids == DrawnVolumeIds::kNone ? ", no file IDs"
                                               : "") +
          "):\n";
  for (size_t i = 0; i < tree.items.size(); ++i) {
    // At most 200 items are listed. For example, 250 items give 200 lines and then "... and 50
    // more".
    if (i == 200) {
      text += "    ... and " + Number(static_cast<long long>(tree.items.size() - i)) + " more\n";
      break;
    }
    const DrawnItem& item = tree.items[i];
    text += "    [" + Number(static_cast<long long>(i)) + "] " +
            ToUtf8(RelativePath(tree, static_cast<int>(i)));
    // A dangling link is shown as one even if it also has a target; a link is shown before any
    // folder or size.
    if (item.dangling) {
      text += "  link to nothing";
    } else if (item.linkTo != -1) {
      text += "  link to [" + Number(item.linkTo) + "]";
    } else if (item.folder) {
      text += "\\";
    } else {
      text += "  " + Number(static_cast<long long>(item.bytes)) + " bytes";
    }
    if (item.reportsIdOf != -1)
      text += "  reports the file ID of [" + Number(item.reportsIdOf) + "]";
    text += "\n";
  }
}

// kNotStored is shown as "-" so an absent setting is told apart from a stored 0.
std::string Stored(long long value) { return value == kNotStored ? "-" : Number(value); }

void DescribeHost(const DrawnRun& run, std::string& text) {
  const DrawnHost& host = run.host;
  const DrawnStored& stored = host.stored;
  text += "  host: generation " + Number(host.generation) + "; stores ViewMode " +
          Stored(stored.viewMode) + ", FolderMark " + Stored(stored.folderMark) +
          ", FileListUpLow " + Stored(stored.letterCase);
  // A generation 2 host stores the size-unit settings; every other generation stores view and sort
  // settings.
  if (host.generation == 2) {
    text += ", s_nSizeUnit " + Stored(stored.sizeUnit) + ", s_bSizeUnit " + Stored(stored.unitsOn) +
            ", UseKBOnly " + Stored(stored.kbOnly) + ", UsePtSize " + Stored(stored.twoDecimals);
  } else {
    text += ", VIEW " + Stored(stored.view) + ", SortType " + Stored(stored.sortType) +
            ", SortOrder " + Stored(stored.sortOrder) + ", PriorityFolder " +
            Stored(stored.priorityFolder);
  }
  text += "; size column " + Number(host.sizeColumn) + ", count column " +
          Number(host.countColumn) + (host.countByCode6 ? " (code 6)" : "") + "\n";
  text += "  call: " + std::string(host.targets == DrawnTargets::kWholeFolder ? "the whole folder"
                                                                              : "selected items:");
  for (int item : host.selected) text += " [" + Number(item) + "]";
  for (const std::wstring& name : host.selectedOther) text += " " + Quoted(name);
  text += "; the record names the " +
          std::string(host.window == DrawnHostWindow::kTopLevel ? "top-level window"
                      : host.window == DrawnHostWindow::kList   ? "list"
                                                                : "pane") +
          "; host " + (host.disabledBefore ? "disabled" : "enabled") + " before the call; clock " +
          ClockName(host.clock) + "; workers " + Number(host.workers) + "\n";
  text += "  rows (" + Number(static_cast<long long>(host.rows.size())) + "):";
  size_t shown = 0;
  for (const DrawnRow& row : host.rows) {
    // At most 60 rows are shown; each row needs at least two cells.
    if (++shown > 60) {
      text += " ...";
      break;
    }
    text += " " + Quoted(row.label) + "(" + ToUtf8(row.cells[0]) + "|" + ToUtf8(row.cells[1]) + ")";
  }
  text += "\n";
}

void DescribeFaults(const DrawnRun& run, std::string& text) {
  for (const DrawnFolderFaults& faults : run.faults) {
    text += "  disk: " +
            (faults.item == -1
                 ? std::string("the host's folder")
                 : "[" + Number(faults.item) + "] " + ToUtf8(RelativePath(run.tree, faults.item))) +
            ":";
    if (faults.hold != DrawnHold::kNone) {
      text += " hold " + std::string(HoldName(faults.hold)) + " " + Number(faults.holdMs) +
              " ms in its " + (faults.holdInRead ? "first read" : "opening") + ";";
    }
    if (faults.atOpen != DrawnOpenFault::kNone) {
      text += " at its opening it " + std::string(OpenFaultName(faults.atOpen)) + ";";
    }
    if (faults.openError != ERROR_SUCCESS) {
      text += " its opening fails with " + Number(faults.openError) + ";";
    }
    // Reopening parts are written only when a failing read was drawn, since a reopening follows
    // only that.
    if (faults.failRead != -1) {
      text += " read " + Number(faults.failRead) + " fails with " + Number(faults.error) + ";";
      if (faults.atReopen != DrawnOpenFault::kNone) {
        text += " before its reopening it " + std::string(OpenFaultName(faults.atReopen)) + ";";
      }
      if (faults.reopenError != ERROR_SUCCESS) {
        text += " its reopening fails with " + Number(faults.reopenError) + ";";
      }
      if (faults.failReadAgain != -1) {
        text += " read " + Number(faults.failReadAgain) + " of the reopening fails too;";
      }
    }
    text += "\n";
  }
}

void DescribeEvents(const DrawnRun& run, std::string& text) {
  for (const DrawnEvent& event : run.events) {
    text += "  event at " +
            (event.atTheEnd ? std::string("the pass's end") : "firing " + Number(event.firing)) +
            ": " + EventKindName(event.kind);
    switch (event.kind) {
      case DrawnEventKind::kRename:
        text += " (row " + Number(event.row) + " to " + Quoted(event.label) + ")";
        break;
      case DrawnEventKind::kInsert:
        text += " (" + Quoted(event.label) + " at " + Number(event.row) + ")";
        break;
      case DrawnEventKind::kDelete: text += " (row " + Number(event.row) + ")"; break;
      case DrawnEventKind::kQuit: text += " (code " + Number(event.number) + ")"; break;
      case DrawnEventKind::kResize:
        text += " (" + Number(event.number) + " x " + Number(event.height) + ")";
        break;
      case DrawnEventKind::kNestedCommand: text += " (call " + Number(event.number) + ")"; break;
      default: break;
    }
    text += "\n";
  }
}

}  // namespace

std::string DescribeRun(const DrawnRun& run) {
  char seed[32];
  // An unsigned 64-bit value has at most 20 digits, so the 32-byte buffer is large enough.
  std::snprintf(seed, sizeof seed, "%llu", static_cast<unsigned long long>(run.seed));
  std::string text = std::string("seed ") + seed + ", aims: " + DescribeAims(run.aims) + "\n";
  DescribeTree(run.tree, text);
  DescribeHost(run, text);
  DescribeFaults(run, text);
  DescribeEvents(run, text);
  return text;
}
