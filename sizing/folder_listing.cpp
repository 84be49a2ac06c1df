#include "sizing/folder_listing.h"

#include <utility>

#include "sizing/folder_entry.h"
#include "sizing/literal_path.h"

void AddSums(FolderSums& total, const FolderSums& sums) {
  AddSaturating(total.size, sums.size);
  total.fileCount += sums.fileCount;
  total.folderCount += sums.folderCount;
}

void FolderTree::Start(std::wstring startPath) {
  queue_.clear();
  seen_.clear();
  queue_.push_back({std::move(startPath), FolderIdentity{}, true});
}

bool FolderTree::Take(QueuedFolder& folder) {
  if (queue_.empty()) return false;
  folder = std::move(queue_.front());
  queue_.pop_front();
  return true;
}

bool FolderTree::Admit(const FolderIdentity& opened) {
  return !opened.Known() || seen_.insert(opened).second;
}

void FolderTree::Queue(FolderListing& listing) {
  for (QueuedFolder& folder : listing.found) {
    if (folder.identifyWhenOpened || !folder.identity.Known() ||
        seen_.insert(folder.identity).second) {
      queue_.push_back(std::move(folder));
    }
  }
  listing.found.clear();
}

void ListFolder(DirectoryReader& reader, const QueuedFolder& folder, const ListingControl& control,
                FolderListing& listing) {
  listing.listed = false;
  listing.sums = FolderSums{};
  listing.found.clear();
  bool listable = reader.Open(folder.path);
  FolderIdentity identity = folder.identity;
  if (listable && folder.identifyWhenOpened) {
    // A link, or the start folder: which folder it is shows only now.
    identity = reader.Identity();
    listable = control.admit(control.context, identity);
  }
  if (!control.keepGoing(control.context) || !listable) return;
  listing.listed = true;

  FolderSums& sums = listing.sums;
  DirectoryItem item;
  while (reader.Next(item)) {
    if (item.IsFolder()) {
      // Counted as every folder item of its parent is, listed or not.
      ++sums.folderCount;
      std::wstring path = folder.path;
      AppendName(path, item.name);
      // A link's listed ID does not tell which folder it leads to.
      const bool link = item.IsReparsePoint();
      listing.found.push_back(
          {std::move(path), link ? FolderIdentity{} : FolderIdentity{identity.volume, item.fileId},
           link});
    } else {
      AddSaturating(sums.size, item.size);
      ++sums.fileCount;
    }
    if (!control.keepGoing(control.context)) return;
    if (sums.size == kSizeUnknown) return;  // saturated: the tree's sum is too
  }
}
