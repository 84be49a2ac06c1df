#include "tests/plugin/command_random_runs/expected_figures.h"

#include <set>
#include <vector>

namespace {

// What becomes of a folder's listing, by the faults of its own path.
enum class Listing { kListed, kLeftOut, kFailed };

Listing ListingOf(const DrawnRun& run, int folder, bool ownPath) {
  const DrawnFolderFaults* faults = ownPath ? FaultsOf(run, folder) : nullptr;
  if (!faults) return Listing::kListed;
  if (faults->atOpen != DrawnOpenFault::kNone) return Listing::kLeftOut;
  if (faults->failRead == -1) return Listing::kListed;
  // Read once more from the start.
  if (faults->atReopen != DrawnOpenFault::kNone) return Listing::kLeftOut;
  return faults->failReadAgain == -1 ? Listing::kListed : Listing::kFailed;
}

struct Waiting {
  int folder;
  bool ownPath;  // reached by its own path, not through a link
  bool isLink;   // to be told by the folder it leads to when it is opened
};

}  // namespace

ExpectedFigures ExpectFigures(const DrawnRun& run, int top) {
  const DrawnTree& tree = run.tree;
  ExpectedFigures figures;
  std::set<int> seen = {top};  // folders listed or waiting, by identity
  std::vector<Waiting> waiting = {{top, true, false}};
  while (!waiting.empty()) {
    const Waiting next = waiting.back();
    waiting.pop_back();
    if (next.isLink && !seen.insert(next.folder).second) continue;
    const Listing listing = ListingOf(run, next.folder, next.ownPath);
    if (listing == Listing::kFailed || (listing == Listing::kLeftOut && next.folder == top)) {
      figures.failed = true;
      return figures;
    }
    if (listing == Listing::kLeftOut) continue;
    for (int child : tree.items[next.folder].children) {
      const DrawnItem& item = tree.items[child];
      if (!item.folder) {
        figures.size += item.bytes;
        ++figures.files;
        continue;
      }
      ++figures.folders;
      if (item.linkTo != -1) {
        waiting.push_back({item.linkTo, false, true});
      } else if (seen.insert(item.reportsIdOf != -1 ? item.reportsIdOf : child).second) {
        waiting.push_back({child, next.ownPath, false});
      }
    }
  }
  return figures;
}
