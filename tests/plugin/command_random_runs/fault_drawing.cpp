#include "tests/plugin/command_random_runs/fault_drawing.h"

#include <algorithm>

#include "tests/plugin/command_random_runs/host_look.h"
#include "tests/plugin/command_random_runs/label_case.h"
#include "tests/plugin/command_random_runs/run_aim.h"

namespace {

const std::vector<DWORD> kReadErrors = {ERROR_NETNAME_DELETED, ERROR_NOT_READY, ERROR_UNEXP_NET_ERR,
                                        ERROR_IO_DEVICE};

bool LinkedInto(const DrawnTree& tree, int top) {
  for (size_t i = 0; i < tree.items.size(); ++i) {
    if (tree.items[i].linkTo == top && TopOf(tree, static_cast<int>(i)) != top) return true;
  }
  return false;
}

bool SubtreeMayGo(const DrawnTree& tree, const std::vector<bool>& twins, int item) {
  const DrawnItem& self = tree.items[item];
  if (self.linkTo != -1 || self.dangling || twins[static_cast<size_t>(item)]) return false;
  for (int child : self.children) {
    if (!SubtreeMayGo(tree, twins, child)) return false;
  }
  return true;
}

DrawnOpenFault DrawOpenFault(SeededDraw& draw) {
  return draw.Percent(50) ? DrawnOpenFault::kVanish : DrawnOpenFault::kBecomeFile;
}

void DrawHold(SeededDraw& draw, int workers, DrawnFolderFaults& faults) {
  faults.holdInRead = draw.Percent(30);
  if (workers == 0) {
    // The host's thread lists: a hold there stops its pumping, and only
    // the hold's own end can end it.
    faults.hold = DrawnHold::kSleep;
    faults.holdMs = static_cast<DWORD>(draw.Between(10, 150));
    return;
  }
  const int kind = draw.Below(100);
  if (kind < 45) {
    faults.hold = DrawnHold::kSleep;
    // Some past the dialog's second.
    faults.holdMs =
        static_cast<DWORD>(draw.Percent(88) ? draw.Between(20, 300) : draw.Between(1000, 1500));
  } else if (kind < 70) {
    faults.hold = DrawnHold::kPipeReleased;
    faults.holdMs = static_cast<DWORD>(draw.Between(50, 500));
  } else {
    faults.hold = DrawnHold::kPipeUntilCancel;
  }
}

void DrawReadFault(SeededDraw& draw, bool mayChange, DrawnFolderFaults& faults) {
  faults.failRead = draw.Between(0, 1);
  faults.error = draw.Pick(kReadErrors);
  const int reopen = draw.Below(100);
  if (reopen < 45) return;  // read whole the second time
  if (reopen < 70 || !mayChange) {
    faults.failReadAgain = draw.Between(0, 1);
  } else {
    faults.atReopen = DrawOpenFault(draw);
  }
}

// The faults of the item, new when it has none yet.
DrawnFolderFaults& FaultsFor(DrawnRun& run, int item) {
  for (DrawnFolderFaults& faults : run.faults) {
    if (faults.item == item) return faults;
  }
  run.faults.push_back(DrawnFolderFaults{});
  run.faults.back().item = item;
  return run.faults.back();
}

// Targeted top-level folders with a row of their own, walked by their own
// paths and free of faults, in a drawn order: where an aim's fault is seen
// in the folder's row.
std::vector<int> FreeTops(SeededDraw& draw, const DrawnRun& run) {
  const DrawnHost& host = run.host;
  const HostLook look = LookOf(host);
  std::vector<int> tops;
  for (int top : run.tree.top) {
    const DrawnItem& item = run.tree.items[top];
    if (!WalkedByItsPath(run.tree, top) || FaultsOf(run, top) || item.dangling) continue;
    const bool targeted =
        host.targets == DrawnTargets::kWholeFolder ||
        std::find(host.selected.begin(), host.selected.end(), top) != host.selected.end();
    const std::wstring name = DisplayNameOf(look, item);
    const bool row = std::any_of(host.rows.begin(), host.rows.end(),
                                 [&](const DrawnRow& drawn) { return drawn.label == name; });
    if (targeted && row) tops.push_back(top);
  }
  draw.Shuffle(tops);
  return tops;
}

// A folder below the top walked by its own path, or the top itself.
int FolderIn(SeededDraw& draw, const DrawnTree& tree, int top, bool mayChange) {
  std::vector<int> below;
  for (size_t i = 0; i < tree.items.size(); ++i) {
    const int item = static_cast<int>(i);
    if (item != top && TopOf(tree, item) == top && WalkedByItsPath(tree, item) &&
        (!mayChange || MayChangeOnDisk(tree, item))) {
      below.push_back(item);
    }
  }
  return below.empty() ? top : draw.Pick(below);
}

// A fault of every kind, each in a target of its own as far as there are
// targets: holds of each kind, a read that fails once and one that fails
// again, folders that vanish, become files or go before their reopening.
void DrawEveryFault(SeededDraw& draw, DrawnRun& run) {
  const DrawnTree& tree = run.tree;
  std::vector<int> tops = FreeTops(draw, run);
  size_t next = 0;
  const auto nextTop = [&]() { return next < tops.size() ? tops[next++] : -1; };
  const auto hold = [&](DrawnHold kind, DWORD ms, bool inRead) {
    const int top = nextTop();
    if (top == -1) return;
    // On the host's thread only a wait: nothing would abandon a read there.
    if (run.host.workers == 0 && kind != DrawnHold::kSleep) {
      kind = DrawnHold::kSleep;
      ms = 100;
    }
    DrawnFolderFaults& faults = FaultsFor(run, FolderIn(draw, tree, top, false));
    faults.hold = kind;
    faults.holdMs = ms;
    faults.holdInRead = inRead;
  };
  hold(DrawnHold::kSleep, static_cast<DWORD>(draw.Between(40, 200)), false);
  hold(DrawnHold::kPipeReleased, static_cast<DWORD>(draw.Between(60, 300)), true);
  hold(DrawnHold::kSleep, static_cast<DWORD>(draw.Between(1000, 1300)), false);
  const auto change = [&](bool again, DrawnOpenFault kind) {
    const int top = nextTop();
    if (top == -1) return;
    const int item = FolderIn(draw, tree, top, true);
    if (item == top && !MayChangeOnDisk(tree, item)) return;
    DrawnFolderFaults& faults = FaultsFor(run, item);
    if (again) {
      faults.failRead = 0;
      faults.error = draw.Pick(kReadErrors);
      faults.atReopen = kind;
    } else {
      faults.atOpen = kind;
    }
  };
  change(false, DrawnOpenFault::kVanish);
  change(false, DrawnOpenFault::kBecomeFile);
  change(true, DrawOpenFault(draw));
  for (bool again : {false, true}) {
    const int top = nextTop();
    if (top == -1) break;
    DrawnFolderFaults& faults = FaultsFor(run, FolderIn(draw, tree, top, false));
    faults.failRead = draw.Between(0, 1);
    faults.error = draw.Pick(kReadErrors);
    if (again) faults.failReadAgain = draw.Between(0, 1);
  }
  DrawnFolderFaults& host = FaultsFor(run, -1);
  host.failRead = draw.Between(0, 1);
  host.error = draw.Pick(kReadErrors);
  // Last, so that the others come before the cancel that ends it.
  hold(DrawnHold::kPipeUntilCancel, 0, draw.Percent(30));
}

}  // namespace

bool WalkedByItsPath(const DrawnTree& tree, int item) {
  const DrawnItem& self = tree.items[item];
  if (!self.folder || self.linkTo != -1) return false;
  for (int folder = item; folder != -1; folder = tree.items[folder].parent) {
    if (tree.items[folder].reportsIdOf != -1) return false;
  }
  return true;
}

bool MayChangeOnDisk(const DrawnTree& tree, int item) {
  return WalkedByItsPath(tree, item) && SubtreeMayGo(tree, CaseTwins(tree), item) &&
         !LinkedInto(tree, TopOf(tree, item));
}

void DrawFaults(SeededDraw& draw, DrawnRun& run) {
  const std::uint32_t aims = run.aims;
  if (Aims(aims, kAimNetwork)) {
    // As many targets held at their own folders at once as the drive has
    // workers: each of them is seen holding one.
    std::vector<int> tops = FreeTops(draw, run);
    for (size_t i = 0; i < tops.size() && i < kNetworkDriveWorkers; ++i) {
      DrawnFolderFaults& faults = FaultsFor(run, tops[i]);
      faults.hold = DrawnHold::kSleep;
      faults.holdMs = static_cast<DWORD>(draw.Between(600, 900));
    }
  }
  if (Aims(aims, kAimCancelAtOwnOpening)) {
    // Held until the cancel abandons it, or in a wait that the platform
    // cannot abandon, which the cancel comes during and the run then waits
    // out, the host answering.
    std::vector<int> tops = FreeTops(draw, run);
    if (!tops.empty()) {
      DrawnFolderFaults& faults = FaultsFor(run, tops[0]);
      const bool wait = run.host.workers == 0 || draw.Percent(50);
      faults.hold = wait ? DrawnHold::kSleep : DrawnHold::kPipeUntilCancel;
      faults.holdMs = run.host.workers == 0 ? 150
                      : wait                ? static_cast<DWORD>(draw.Between(1500, 2000))
                                            : 0;
    }
  }
  if (Aims(aims, kAimFailureThenCancel)) {
    // A worker for the failing target beside each one held until the cancel.
    if (run.host.workers != 0 && run.host.workers < 3) run.host.workers = 3;
    std::vector<int> tops = FreeTops(draw, run);
    if (tops.size() >= 2) {
      DrawnFolderFaults& failing = FaultsFor(run, FolderIn(draw, run.tree, tops[0], false));
      failing.failRead = draw.Between(0, 1);
      failing.failReadAgain = draw.Between(0, 1);
      failing.error = draw.Pick(kReadErrors);
      if (run.host.workers != 0) {
        FaultsFor(run, tops[1]).hold = DrawnHold::kPipeUntilCancel;
        if (tops.size() >= 3) {
          // A failure below a folder held until the cancel: it never comes.
          const int held = tops[2];
          const int below = FolderIn(draw, run.tree, held, false);
          if (below != held) {
            FaultsFor(run, held).hold = DrawnHold::kPipeUntilCancel;
            DrawnFolderFaults& later = FaultsFor(run, below);
            later.failRead = 0;
            later.failReadAgain = 0;
          }
        }
      }
    }
  }
  if (Aims(aims, kAimEveryFault)) {
    // A worker for the others beside the one held until the cancel.
    if (run.host.workers == 1) run.host.workers = 2;
    DrawEveryFault(draw, run);
  }
  if (Aims(aims, kAimRefused) && !LookOf(run.host).viewRefused) {
    // The host's folder read wrong twice: the run is refused.
    DrawnFolderFaults& host = FaultsFor(run, -1);
    host.failRead = draw.Between(0, 1);
    host.failReadAgain = draw.Between(0, 1);
    host.error = draw.Pick(kReadErrors);
  }

  if (draw.Percent(8)) {
    DrawnFolderFaults& host = FaultsFor(run, -1);
    if (host.failRead == -1) {
      host.failRead = draw.Between(0, 1);
      host.error = draw.Pick(kReadErrors);
      if (draw.Percent(45)) host.failReadAgain = draw.Between(0, 1);
    }
  }
  // The sums of exabytes stay whole: no fault among them.
  if (Aims(aims, kAimHugeSums)) return;
  std::vector<int> folders;
  for (size_t i = 0; i < run.tree.items.size(); ++i) {
    if (WalkedByItsPath(run.tree, static_cast<int>(i))) folders.push_back(static_cast<int>(i));
  }
  if (folders.empty() || draw.Percent(40)) return;
  const int count = draw.Between(1, 3);
  for (int i = 0; i < count; ++i) {
    const int item = draw.Pick(folders);
    if (FaultsOf(run, item)) continue;
    const bool mayChange = MayChangeOnDisk(run.tree, item);
    DrawnFolderFaults faults;
    faults.item = item;
    const int kind = draw.Below(100);
    if (kind < 35 || (kind < 55 && !mayChange)) {
      DrawReadFault(draw, mayChange, faults);
      if (draw.Percent(25)) DrawHold(draw, run.host.workers, faults);
    } else if (kind < 55) {
      faults.atOpen = DrawOpenFault(draw);
    } else {
      DrawHold(draw, run.host.workers, faults);
    }
    run.faults.push_back(faults);
  }
}
