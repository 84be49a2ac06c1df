#include "tests/plugin/command_random_runs/expected_walk.h"

#include <set>

#include "tests/plugin/command_random_runs/platform_drawing.h"

namespace {

constexpr std::uint64_t kSumFails = ~std::uint64_t{0};

void AddSaturating(std::uint64_t& sum, std::uint64_t bytes) {
  sum = bytes < kSumFails - sum ? sum + bytes : kSumFails;
}

// How a folder's listing ends, by the faults of its own path.
void EndOf(const DrawnRun& run, ExpectedFolder& folder) {
  const DrawnFolderFaults* faults = folder.ownPath ? FaultsOf(run, folder.item) : nullptr;
  folder.end = FolderEnd::kListed;
  folder.endOpening = 1;
  if (!faults) return;
  const auto failedOpening = [&](DWORD error) {
    folder.end = LeavesNothingThere(error) ? FolderEnd::kLeftOut : FolderEnd::kFailed;
    folder.endsAtOpening = true;
  };
  if (faults->openError != ERROR_SUCCESS) {
    failedOpening(faults->openError);
    return;
  }
  DrawnOpenFault change = faults->atOpen;
  if (change == DrawnOpenFault::kNone && faults->failRead != -1) {
    if (LeavesNothingThere(faults->error)) {
      // Nothing there: left out at that read, never opened again.
      folder.end = FolderEnd::kLeftOut;
      folder.endsAtRead = true;
      folder.endRead = faults->failRead;
      return;
    }
    // Read once more from the start.
    folder.endOpening = 2;
    if (faults->reopenError != ERROR_SUCCESS) {
      failedOpening(faults->reopenError);
      return;
    }
    change = faults->atReopen;
    if (change == DrawnOpenFault::kNone && faults->failReadAgain != -1) {
      folder.end = FolderEnd::kFailed;
      return;
    }
  }
  if (change != DrawnOpenFault::kNone) {
    folder.end = FolderEnd::kLeftOut;
    folder.endsAtRead = change == DrawnOpenFault::kBecomeFile;
  }
}

struct Waiting {
  int folder;
  std::wstring path;
  bool ownPath;  // reached by its own path, not through a link
  bool isLink;   // to be told by the folder it leads to when it is opened
  // Told by its identity (the folder whose file ID it has) only when it is
  // opened: a link, or any folder where a listed 64-bit ID may be another
  // folder's too (128-bit IDs).
  bool toldWhenOpened;
  int identity;
};

}  // namespace

int ListedItems(const DrawnTree& tree, int folder) {
  int items = 0;
  for (int child : ChildrenOf(tree, folder)) items += tree.items[child].dangling ? 0 : 1;
  return items;
}

ExpectedWalk ExpectWalk(const DrawnRun& run, int top) {
  const DrawnTree& tree = run.tree;
  ExpectedWalk walk;
  ExpectedFigures& figures = walk.figures;
  std::set<int> seen = {top};  // folders listed or waiting, by identity
  std::vector<Waiting> waiting = {{top, tree.items[top].name, true, false, false, top}};
  const bool noIds = tree.ids == DrawnVolumeIds::kNone;
  const bool wideIds = tree.ids == DrawnVolumeIds::kWide;
  while (!waiting.empty()) {
    const Waiting next = waiting.back();
    waiting.pop_back();
    ExpectedFolder folder;
    folder.path = next.path;
    folder.item = next.folder;
    folder.ownPath = next.ownPath;
    const bool notFollowed = next.isLink && noIds;
    if (notFollowed || (next.toldWhenOpened && !seen.insert(next.identity).second)) {
      folder.end = FolderEnd::kSeenBefore;
      walk.folders.push_back(folder);
      continue;
    }
    EndOf(run, folder);
    if (folder.end == FolderEnd::kFailed ||
        (folder.end == FolderEnd::kLeftOut && next.folder == top)) {
      figures.failed = true;
    }
    if (folder.end != FolderEnd::kListed) {
      walk.folders.push_back(folder);
      continue;
    }
    folder.items = ListedItems(tree, next.folder);
    for (int child : tree.items[next.folder].children) {
      const DrawnItem& item = tree.items[child];
      if (item.dangling) continue;
      if (!item.folder) {
        AddSaturating(folder.bytes, item.bytes);
        ++figures.files;
        continue;
      }
      ++figures.folders;
      const std::wstring path = next.path + L"\\" + item.name;
      const int identity = item.reportsIdOf != -1 ? item.reportsIdOf : child;
      if (item.linkTo != -1) {
        waiting.push_back({item.linkTo, path, false, true, true, item.linkTo});
      } else if (wideIds) {
        waiting.push_back({child, path, next.ownPath, false, true, identity});
      } else if (noIds || seen.insert(identity).second) {
        waiting.push_back({child, path, next.ownPath, false, false, identity});
      }
    }
    AddSaturating(figures.size, folder.bytes);
    walk.folders.push_back(folder);
  }
  if (figures.size == kSumFails) figures.saturated = figures.failed = true;
  return walk;
}
