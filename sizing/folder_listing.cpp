#include "sizing/folder_listing.h"

#include <stdexcept>
#include <utility>

#include "sizing/folder_entry.h"
#include "sizing/literal_path.h"

void AddSums(FolderSums& total, const FolderSums& sums) {
  AddSaturating(total.size, sums.size);
  total.fileCount += sums.fileCount;
  total.folderCount += sums.folderCount;
}

void FolderTree::CheckGuard(const ExclusiveLock& held) const {
  if (&held.Lock() != guard_) throw std::logic_error("a folder tree used under another lock");
}

void FolderTree::Start(const ExclusiveLock& held, std::wstring startPath) {
  CheckGuard(held);
  queue_.clear();
  seen_.clear();
  queue_.push_back({std::move(startPath), FolderIdentity{}, true, true});
}

bool FolderTree::Take(const ExclusiveLock& held, QueuedFolder& folder) {
  CheckGuard(held);
  if (queue_.empty()) return false;
  folder = std::move(queue_.back());
  queue_.pop_back();
  return true;
}

bool FolderTree::HasQueued(const ExclusiveLock& held) const {
  CheckGuard(held);
  return !queue_.empty();
}

void FolderTree::Release(const ExclusiveLock& held) {
  CheckGuard(held);
  // clear() keeps the buckets and the room: give the memory back.
  std::vector<QueuedFolder>().swap(queue_);
  std::unordered_set<FolderIdentity, FolderIdentityHash>().swap(seen_);
}

bool FolderTree::Admit(const ExclusiveLock& held, const FolderIdentity& opened) {
  CheckGuard(held);
  return !opened.Known() || seen_.insert(opened).second;
}

void FolderTree::Queue(const ExclusiveLock& held, FolderListing& listing) {
  CheckGuard(held);
  // Last in, first out: queued in reverse, a folder's sub-folders are taken
  // in their listing order.
  for (auto folder = listing.found.rbegin(); folder != listing.found.rend(); ++folder) {
    if (folder->identifyWhenOpened || !folder->identity.Known() ||
        seen_.insert(folder->identity).second) {
      queue_.push_back(std::move(*folder));
    }
  }
  listing.found.clear();
}

namespace {

// Reads the open folder's items into listing; false when the lister said
// stop. The reader tells whether the read failed.
bool ReadItems(DirectoryReader& reader, const QueuedFolder& folder, const FolderIdentity& identity,
               const ListingControl& control, FolderListing& listing) {
  FolderSums& sums = listing.sums;
  DirectoryItem item;
  while (reader.Next(item)) {
    if (item.IsFolder()) {
      // Counted as every folder item of its parent is, listed or not.
      ++sums.folderCount;
      // At its exact size: a tree's waiting folders are many.
      std::wstring path;
      path.reserve(folder.path.size() + 1 + item.name.size());
      path = folder.path;
      AppendName(path, item.name);
      // A link's listed ID does not tell which folder it leads to.
      const bool link = item.IsReparsePoint();
      listing.found.push_back(
          {std::move(path), link ? FolderIdentity{} : FolderIdentity{identity.volume, item.fileId},
           link, false});
    } else {
      AddSaturating(sums.size, item.size);
      ++sums.fileCount;
    }
    if (!control.keepGoing(control.context)) return false;
    if (sums.size == kSizeUnknown) return true;  // saturated: the tree's sum is too
  }
  return true;
}

}  // namespace

void ListFolder(DirectoryReader& reader, const QueuedFolder& folder, const ListingControl& control,
                FolderListing& listing) {
  listing.sums = FolderSums{};
  listing.found.clear();
  bool opened = reader.Open(folder.path);
  FolderIdentity identity = folder.identity;
  bool listable = opened;
  if (opened && folder.identifyWhenOpened) {
    // A link, or the start folder: which folder it is shows only now.
    identity = reader.Identity();
    listable = control.admit(control.context, identity);
  }
  if (!control.keepGoing(control.context)) {
    listing.end = ListingEnd::kStopped;
    return;
  }
  if (!listable) {
    listing.end = opened ? ListingEnd::kSeenBefore : ListingEnd::kNotOpened;
    return;
  }
  for (int attempt = 1;; ++attempt) {
    if (!ReadItems(reader, folder, identity, control, listing)) {
      listing.end = ListingEnd::kStopped;
      return;
    }
    if (!reader.Failed() && !reader.NotAFolder()) break;
    // What was read is only part of the folder, or nothing of one.
    listing.sums = FolderSums{};
    listing.found.clear();
    if (reader.NotAFolder()) {
      listing.end = ListingEnd::kNotOpened;  // a file stands where it was
      return;
    }
    if (attempt == 2) {
      listing.end = ListingEnd::kFailed;
      return;
    }
    // Once more from the start, as after a share's hiccup; not once the
    // lister has said stop: the read may have failed because a cancel
    // abandoned it, and the opening could wait as long as the read did.
    if (!control.keepGoing(control.context)) {
      listing.end = ListingEnd::kStopped;
      return;
    }
    if (!reader.Open(folder.path)) {
      listing.end = ListingEnd::kNotOpened;  // gone meanwhile: as at a first opening
      return;
    }
  }
  listing.end = ListingEnd::kListed;
}
