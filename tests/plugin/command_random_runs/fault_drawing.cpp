#include "tests/plugin/command_random_runs/fault_drawing.h"

#include "tests/plugin/command_random_runs/label_case.h"

namespace {

const std::vector<DWORD> kReadErrors = {ERROR_NETNAME_DELETED, ERROR_NOT_READY, ERROR_UNEXP_NET_ERR,
                                        ERROR_IO_DEVICE};

bool HasCaseTwin(const DrawnTree& tree, int item) {
  const DrawnItem& self = tree.items[item];
  const std::vector<int>& siblings =
      self.parent == -1 ? tree.top : tree.items[self.parent].children;
  for (int sibling : siblings) {
    if (sibling != item && SameIgnoringCase(tree.items[sibling].name, self.name)) return true;
  }
  return false;
}

bool LinkedInto(const DrawnTree& tree, int top) {
  for (const DrawnItem& item : tree.items) {
    if (item.linkTo == top && TopOf(tree, static_cast<int>(&item - tree.items.data())) != top) {
      return true;
    }
  }
  return false;
}

bool SubtreeMayGo(const DrawnTree& tree, int item) {
  if (tree.items[item].linkTo != -1 || HasCaseTwin(tree, item)) return false;
  for (int child : tree.items[item].children) {
    if (!SubtreeMayGo(tree, child)) return false;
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
  return WalkedByItsPath(tree, item) && SubtreeMayGo(tree, item) &&
         !LinkedInto(tree, TopOf(tree, item));
}

void DrawFaults(SeededDraw& draw, DrawnRun& run) {
  if (draw.Percent(8)) {
    DrawnFolderFaults host;
    host.failRead = draw.Between(0, 1);
    host.error = draw.Pick(kReadErrors);
    if (draw.Percent(45)) host.failReadAgain = draw.Between(0, 1);
    run.faults.push_back(host);
  }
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
