#include "tests/plugin/command_random_runs/platform_drawing.h"

#include <algorithm>
#include <set>
#include <vector>

#include "tests/plugin/command_random_runs/event_drawing.h"
#include "tests/plugin/command_random_runs/fault_drawing.h"
#include "tests/plugin/command_random_runs/run_aim.h"
#include "tests/plugin/command_random_runs/seeded_draw.h"

namespace {

// Nothing there to count: the folder is gone, access to it is refused, a
// file stands at its path, it is being deleted.
const std::vector<DWORD> kNothingThere = {ERROR_ACCESS_DENIED, ERROR_FILE_NOT_FOUND,
                                          ERROR_PATH_NOT_FOUND, ERROR_DIRECTORY,
                                          ERROR_DELETE_PENDING};
// Something there that could not be read: a device, a share, a time-out.
const std::vector<DWORD> kUnreadable = {
    ERROR_IO_DEVICE, ERROR_BAD_NETPATH,       ERROR_SEM_TIMEOUT, ERROR_NETNAME_DELETED,
    ERROR_NOT_READY, ERROR_SHARING_VIOLATION, ERROR_CRC};

// Folders walked by their own paths that no fault is drawn for yet.
std::vector<int> FreeFolders(const DrawnRun& run) {
  std::vector<int> folders;
  for (size_t i = 0; i < run.tree.items.size(); ++i) {
    const int item = static_cast<int>(i);
    if (WalkedByItsPath(run.tree, item) && !FaultsOf(run, item)) folders.push_back(item);
  }
  return folders;
}

// A failure of each place, by a drawn cause: the first opening, a read, the
// opening after a failed read. Aimed: each place with each cause.
void DrawErrors(SeededDraw& draw, DrawnRun& run, bool aimed) {
  std::vector<int> folders = FreeFolders(run);
  draw.Shuffle(folders);
  if (aimed) {
    // One in each top-level folder, as far as they go: a failure elsewhere in
    // its target would end the walk before it.
    std::vector<int> spread;
    std::vector<int> rest;
    std::set<int> tops;
    for (int folder : folders) {
      (tops.insert(TopOf(run.tree, folder)).second ? spread : rest).push_back(folder);
    }
    spread.insert(spread.end(), rest.begin(), rest.end());
    folders = spread;
    // The read that finds nothing there after a first batch was read: in a
    // folder with files, whose first batch counts for something.
    for (size_t i = 1; i < folders.size(); ++i) {
      const std::vector<int>& children = run.tree.items[folders[i]].children;
      if (std::any_of(children.begin(), children.end(),
                      [&](int child) { return !run.tree.items[child].folder; })) {
        std::swap(folders[1], folders[i]);
        break;
      }
    }
  }
  const int count = aimed ? 6 : draw.Between(1, 3);
  for (int i = 0; i < count && i < static_cast<int>(folders.size()); ++i) {
    DrawnFolderFaults faults;
    faults.item = folders[static_cast<size_t>(i)];
    const int place = aimed ? i % 3 : draw.Below(3);
    const bool nothing = aimed ? i < 3 : draw.Percent(50);
    const DWORD error = nothing ? draw.Pick(kNothingThere) : draw.Pick(kUnreadable);
    if (place == 0) {
      faults.openError = error;
    } else if (place == 1) {
      faults.failRead = draw.Between(0, 1);
      faults.error = error;
      // A first read answered "no such file" is how an empty folder without
      // "." and ".." answers (a drive's empty root): not a failure.
      if (faults.failRead == 0 && error == ERROR_FILE_NOT_FOUND)
        faults.error = ERROR_PATH_NOT_FOUND;
      // Aimed: "no such file" at a later read, where it is no end.
      if (aimed && i == 1) {
        faults.failRead = 1;
        faults.error = ERROR_FILE_NOT_FOUND;
      }
    } else {
      faults.failRead = draw.Between(0, 1);
      faults.error = draw.Pick(kUnreadable);
      faults.reopenError = error;
    }
    run.faults.push_back(faults);
  }
}

bool TopLink(const DrawnTree& tree) {
  return std::any_of(tree.top.begin(), tree.top.end(),
                     [&](int top) { return tree.items[top].linkTo != -1; });
}

}  // namespace

bool LeavesNothingThere(DWORD error) {
  return std::find(kNothingThere.begin(), kNothingThere.end(), error) != kNothingThere.end();
}

void DrawPlatform(DrawnRun& run) {
  SeededDraw draw(run.seed ^ 0x5E5E5E5E00C0FFEEull);
  const std::uint32_t aims = run.aims;
  if (Aims(aims, kAimWideIds) || draw.Percent(5)) {
    run.tree.ids = DrawnVolumeIds::kWide;
  } else if ((Aims(aims, kAimNoIds) || draw.Percent(5)) && !TopLink(run.tree)) {
    run.tree.ids = DrawnVolumeIds::kNone;
  }
  // The sums of exabytes stay whole: no fault among them.
  if (!Aims(aims, kAimHugeSums) && (Aims(aims, kAimErrorsByCause) || draw.Percent(20))) {
    DrawErrors(draw, run, Aims(aims, kAimErrorsByCause));
  }
  if (draw.Percent(Aims(aims, kAimEveryEvent) ? 50 : 6)) {
    // A cancel as the pass ends: every walk has ended, the end has not begun.
    DrawnEvent cancel;
    cancel.kind = draw.Pick(std::vector<DrawnEventKind>{DrawnEventKind::kCancelButton,
                                                        DrawnEventKind::kCancelEscape,
                                                        DrawnEventKind::kCancelClose});
    cancel.atTheEnd = true;
    run.events.push_back(cancel);
  }
  if (Aims(aims, kAimHostWindow) || draw.Percent(10)) {
    DrawnEvent enables;
    enables.kind = DrawnEventKind::kHostEnables;
    enables.firing = draw.Between(1, 6);
    run.events.push_back(enables);
    if (draw.Percent(50)) {
      DrawnEvent disables;
      disables.kind = DrawnEventKind::kHostDisables;
      disables.firing = draw.Percent(50) ? enables.firing : enables.firing + draw.Between(1, 3);
      run.events.push_back(disables);
    }
  }
}
