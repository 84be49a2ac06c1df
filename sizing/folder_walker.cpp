#include "sizing/folder_walker.h"

#include <deque>
#include <unordered_set>

#include "sizing/directory_reader.h"
#include "sizing/literal_path.h"

namespace {

// A folder found and not yet listed, by its literal path.
struct QueuedFolder {
  std::wstring path;
  // Known when the folder was queued: an ordinary sub-folder, by its listed
  // file ID on its parent's volume. A link (and the start folder) is
  // identified once it is opened, by the folder it leads to.
  FolderIdentity identity;
  bool identifyWhenOpened;
};

// What became of opening a queued folder.
struct FolderOpening {
  bool listable = false;  // open, and not listed in this walk before
  bool failed = false;    // could not be opened
  FolderIdentity identity;
};

// Opens the folder for listing and tells whether to list it: a link (and
// the start folder) is identified by the folder it leads to, and one whose
// target was listed or queued already is not listed again.
FolderOpening OpenQueuedFolder(DirectoryReader& reader, const QueuedFolder& folder,
                               std::unordered_set<FolderIdentity, FolderIdentityHash>& seen) {
  FolderOpening opening;
  if (!reader.Open(folder.path)) {
    opening.failed = true;
    return opening;
  }
  opening.identity = folder.identity;
  if (folder.identifyWhenOpened) {
    opening.identity = reader.Identity();
    if (opening.identity.Known() && !seen.insert(opening.identity).second) return opening;
  }
  opening.listable = true;
  return opening;
}

}  // namespace

bool ComputeFolderSize(const std::wstring& startPath, FolderEntry& entry, RunProgress& progress) {
  if (startPath.empty()) {
    entry.size = kSizeUnknown;
    return false;
  }
  DirectoryReader reader;
  // Folders listed or queued in this walk: a link back into the tree, or a
  // second link to the same folder, finds its target here and is not listed
  // again. Folders without a known identity are never found.
  std::unordered_set<FolderIdentity, FolderIdentityHash> seen;
  // First in, first out: the tree is taken level by level.
  std::deque<QueuedFolder> queue;
  queue.push_back({ToLiteralPath(startPath), FolderIdentity{}, true});
  bool complete = true;

  for (; !queue.empty(); queue.pop_front()) {
    const QueuedFolder& folder = queue.front();
    const FolderOpening opening = OpenQueuedFolder(reader, folder, seen);
    if (opening.listable) progress.SetFolder(folder.path);
    // One poll for every folder, before its first item, whatever became of
    // the opening: an empty folder yields no item, and a tree of empty
    // folders would otherwise be walked without a single poll.
    if (progress.Poll() == ProgressState::kCancelled) {
      entry.size = kSizeUnknown;
      return false;
    }
    // A folder that cannot be opened (gone since it was queued, access
    // refused) or read is passed over: the rest of the tree still counts,
    // and the result says that the sum is incomplete. For the start folder
    // this leaves the entry as it was.
    if (opening.failed) complete = false;
    if (!opening.listable) continue;
    const FolderIdentity& identity = opening.identity;

    DirectoryItem item;
    while (reader.Next(item)) {
      if (item.IsFolder()) {
        // A link is identified when its turn comes; an ordinary sub-folder
        // now, and queued only when it is not in the tree already.
        const bool link = item.IsReparsePoint();
        const FolderIdentity child{identity.volume, item.fileId};
        if (link || !child.Known() || seen.insert(child).second) {
          std::wstring path = folder.path;
          AppendName(path, item.name);
          queue.push_back({std::move(path), link ? FolderIdentity{} : child, link});
        }
        // Counted as every folder item of its parent is, listed or not.
        ++entry.folderCount;
      } else {
        AddFileSize(entry, item.size);
      }
      if (progress.Poll() == ProgressState::kCancelled) entry.size = kSizeUnknown;
      if (entry.size == kSizeUnknown) return false;  // cancelled or saturated
    }
    if (reader.Failed()) complete = false;
  }
  return complete;
}
