// Listing one folder of a target's tree: its files summed, its sub-folders
// found, and the rules by which links are followed while every folder of a
// tree is listed once. The size pass (sizing/size_pass.h) lists every folder
// through here, on whichever thread lists it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_set>
#include <vector>

#include "sizing/directory_reader.h"

// What the items of one folder, or of a whole tree, add up to.
struct FolderSums {
  std::uint64_t size = 0;         // bytes, saturating at kSizeUnknown
  std::uint32_t fileCount = 0;    // files
  std::uint32_t folderCount = 0;  // folder items, listed or not
};

// Adds sums to total: the size with saturation, the counts as they are.
void AddSums(FolderSums& total, const FolderSums& sums);

// A folder found and not yet listed, by its literal path.
struct QueuedFolder {
  std::wstring path;
  // Known when the folder was queued: an ordinary sub-folder, by its listed
  // file ID on its parent's volume. A link (and the start folder) is
  // identified once it is opened, by the folder it leads to.
  FolderIdentity identity;
  bool identifyWhenOpened = false;
};

// What listing one folder gave.
struct FolderListing {
  bool listed = false;  // opened and listed: not gone, and not in the tree already
  FolderSums sums;
  std::vector<QueuedFolder> found;  // its sub-folders, in listing order
};

// The folders of one target's tree: those waiting to be listed, first in
// first out (the tree is taken level by level), and every folder listed or
// queued, by identity. A link back into the tree, or a second link to the
// same folder, finds its folder here and is not listed again; folders
// without a known identity are never found. Not guarded: its owner guards it.
class FolderTree {
 public:
  // Forgets everything and queues the start folder (a literal path), to be
  // identified when opened.
  void Start(std::wstring startPath);

  // Moves the first folder queued into folder; false when none is queued.
  bool Take(QueuedFolder& folder);
  bool HasQueued() const { return !queue_.empty(); }
  // Drops the folders queued: nothing more of the tree is to be listed.
  void DropQueued() { queue_.clear(); }

  // For a folder identified when opened: true when it is to be listed, that
  // is when its identity is unknown or not in the tree yet (it is from now
  // on). Throws std::bad_alloc.
  bool Admit(const FolderIdentity& opened);

  // Queues the sub-folders that a listing found, moving their paths out of
  // listing.found: a link always (it is identified when its turn comes), an
  // ordinary sub-folder only when its folder is not in the tree yet. Throws
  // std::bad_alloc, with some of them queued.
  void Queue(FolderListing& listing);

 private:
  std::deque<QueuedFolder> queue_;
  std::unordered_set<FolderIdentity, FolderIdentityHash> seen_;
};

// Who lists a folder and how: the calls that ListFolder makes back.
struct ListingControl {
  void* context = nullptr;
  // Asked once right after the folder's opening, whatever became of it, and
  // once after every item: false ends the listing there. An empty folder
  // yields no item, so the first call is what a tree of empty folders polls.
  bool (*keepGoing)(void* context) = nullptr;
  // For a folder identified when opened: FolderTree::Admit of its tree,
  // under whatever guards the tree.
  bool (*admit)(void* context, const FolderIdentity& opened) = nullptr;
};

// Lists the folder with reader into listing (reset first): opens it by its
// literal path, and when it is to be listed, adds every file's size and
// count and counts and finds every sub-folder, until its items end, a read
// fails, control.keepGoing says stop, or the folder's own sum saturates.
// A folder that cannot be opened (gone since it was queued, access refused)
// gives a listing with listed false; what was read of a folder whose read
// fails counts. Throws std::bad_alloc.
void ListFolder(DirectoryReader& reader, const QueuedFolder& folder, const ListingControl& control,
                FolderListing& listing);
