#include "sizing/folder_listing.h"

#include <stdexcept>
#include <utility>

#include "sizing/folder_entry.h"
#include "sizing/folder_reading.h"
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

// One listing's reading: where its items go.
struct ListingReading {
  DirectoryReader& reader;
  const QueuedFolder& folder;
  const ListingControl& control;
  FolderListing& listing;
  bool saturated = false;

  static bool Item(void* self, const DirectoryItem& item);
  static void Restart(void* self);
  static bool KeepGoing(void* self);
};

bool ListingReading::Item(void* self, const DirectoryItem& item) {
  ListingReading& reading = *static_cast<ListingReading*>(self);
  FolderSums& sums = reading.listing.sums;
  if (item.IsFolder()) {
    // Counted as every folder item of its parent is, listed or not.
    ++sums.folderCount;
    // At its exact size: a tree's waiting folders are many.
    std::wstring path;
    path.reserve(reading.folder.path.size() + 1 + item.name.size());
    path = reading.folder.path;
    AppendName(path, item.name);
    // A link's listed ID does not tell which folder it leads to; nor does
    // an ID that the volume's file system may give twice.
    const bool link = item.IsReparsePoint();
    const FolderIdentity listed = link ? FolderIdentity{} : reading.reader.ListedIdentity(item);
    reading.listing.found.push_back({std::move(path), listed, !listed.Known(), false, link});
  } else {
    AddSaturating(sums.size, item.size);
    ++sums.fileCount;
  }
  if (!reading.control.keepGoing(reading.control.context)) return false;
  if (sums.size != kSizeUnknown) return true;
  reading.saturated = true;  // the tree's sum is too: nothing more counts
  return false;
}

void ListingReading::Restart(void* self) {
  ListingReading& reading = *static_cast<ListingReading*>(self);
  reading.listing.sums = FolderSums{};
  reading.listing.found.clear();
}

bool ListingReading::KeepGoing(void* self) {
  const ListingReading& reading = *static_cast<ListingReading*>(self);
  return reading.control.keepGoing(reading.control.context);
}

ListingEnd EndOf(ReadingEnd end) {
  switch (end) {
    case ReadingEnd::kWhole: return ListingEnd::kListed;
    case ReadingEnd::kNothingThere: return ListingEnd::kNothingThere;
    case ReadingEnd::kStopped: return ListingEnd::kStopped;
    case ReadingEnd::kUnreadable: break;
  }
  return ListingEnd::kFailed;
}

}  // namespace

void ListFolder(DirectoryReader& reader, const QueuedFolder& folder, const ListingControl& control,
                FolderListing& listing) {
  listing.sums = FolderSums{};
  listing.found.clear();
  const bool opened = reader.Open(folder.path, folder.identity);
  FolderIdentity identity = folder.identity;
  ListingEnd refused = ListingEnd::kListed;  // why it is not listed, if it is not
  if (!opened) {
    refused = EndOf(OpeningFailed(reader));
  } else if (folder.identifyWhenOpened) {
    // A link, the start folder, or a folder without a listed ID worth
    // using: which folder it is shows only now.
    identity = reader.Identify();
    if (folder.isLink && !identity.Known()) {
      refused = ListingEnd::kLinkNotFollowed;
    } else if (!control.admit(control.context, identity)) {
      refused = ListingEnd::kSeenBefore;
    }
  }
  if (!control.keepGoing(control.context)) {
    listing.end = ListingEnd::kStopped;
    return;
  }
  if (refused != ListingEnd::kListed) {
    listing.end = refused;
    return;
  }
  ListingReading reading{reader, folder, control, listing};
  const ReadingSteps steps{&reading, ListingReading::Item, ListingReading::Restart,
                           ListingReading::KeepGoing};
  const ReadingEnd end = ReadToTheEnd(reader, folder.path, identity, steps);
  listing.end = reading.saturated ? ListingEnd::kListed : EndOf(end);
}
