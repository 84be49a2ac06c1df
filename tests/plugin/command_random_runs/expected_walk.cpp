#include "tests/plugin/command_random_runs/expected_walk.h"

#include <set>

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
  DrawnOpenFault change = faults->atOpen;
  if (change == DrawnOpenFault::kNone && faults->failRead != -1) {
    // Read once more from the start.
    folder.endOpening = 2;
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
  std::vector<Waiting> waiting = {{top, tree.items[top].name, true, false}};
  while (!waiting.empty()) {
    const Waiting next = waiting.back();
    waiting.pop_back();
    ExpectedFolder folder;
    folder.path = next.path;
    folder.item = next.folder;
    folder.ownPath = next.ownPath;
    if (next.isLink && !seen.insert(next.folder).second) {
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
      if (item.linkTo != -1) {
        waiting.push_back({item.linkTo, path, false, true});
      } else if (seen.insert(item.reportsIdOf != -1 ? item.reportsIdOf : child).second) {
        waiting.push_back({child, path, next.ownPath, false});
      }
    }
    AddSaturating(figures.size, folder.bytes);
    walk.folders.push_back(folder);
  }
  if (figures.size == kSumFails) figures.saturated = figures.failed = true;
  return walk;
}
