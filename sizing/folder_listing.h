// Listing one folder of a target's tree: its files summed, its sub-folders
// found, and the rules by which links are followed while every folder of a
// tree is listed once. The size pass (sizing/size_pass.h) lists every folder
// through here, on whichever thread lists it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/exclusive_lock.h"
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
  // Known when the folder was queued: an ordinary sub-folder, by the ID
  // under which its parent listed it, where that ID is worth using
  // (DirectoryReader::ListedIdentity). Otherwise (a link, the start folder,
  // a folder whose listed ID is not) it is identified once it is opened, by
  // the folder it leads to.
  FolderIdentity identity;
  bool identifyWhenOpened = false;
  bool isStart = false;  // the target's own folder
  bool isLink = false;   // a junction, symbolic link or mount point
};

// How the listing of one folder ended. A failure is judged by its cause
// (sizing/listing_errors.h, sizing/folder_reading.h): a folder with
// nothing there to count (gone, access refused, no folder now), at its
// first opening, a read or its opening again after a failed read, ends
// kNothingThere, and below a target it is left out while the walk goes on;
// one with something there that could not be read (a device, share or
// network error, a read that fails twice) ends kFailed, and its target's
// sum fails. A target's own folder that cannot be listed fails its target
// whatever the cause.
enum class ListingEnd {
  kListed,           // every item read (or the folder's own sum saturated)
  kNothingThere,     // nothing there to count: see above
  kSeenBefore,       // a folder that the tree has listed or queued (a link, or reached twice)
  kLinkNotFollowed,  // a link to a folder that cannot be identified: see ListFolder
  kStopped,          // the lister said stop
  kFailed,           // something there could not be read: see above
};

// What listing one folder gave.
struct FolderListing {
  ListingEnd end = ListingEnd::kListed;
  FolderSums sums;                  // of the items read; complete only when listed
  std::vector<QueuedFolder> found;  // its sub-folders, in listing order
};

// The folders of one target's tree: those waiting to be listed, and every
// folder listed or queued, by identity. A link back into the tree, or a
// second link to the same folder, finds its folder here and is not listed
// again; folders without a known identity are never found.
//
// The folder queued last is taken first (the tree is taken depth first), so
// that the folders waiting are those beside the path being walked, not a
// whole level of the tree. Guarded by its owner's lock, which every member
// takes as proof that it is held; a member called under another lock
// throws std::logic_error.
class FolderTree {
 public:
  explicit FolderTree(SRWLOCK& guard) : guard_(&guard) {}

  // Forgets everything and queues the start folder (a literal path), to be
  // identified when opened. Throws std::bad_alloc.
  void Start(const ExclusiveLock& held, std::wstring startPath);

  // Moves the next folder queued into folder; false when none is queued.
  bool Take(const ExclusiveLock& held, QueuedFolder& folder);
  bool HasQueued(const ExclusiveLock& held) const;

  // Nothing more of the tree is to be listed: drops the folders queued and
  // frees the memory of the folders seen.
  void Release(const ExclusiveLock& held);

  // For a folder identified when opened: true when it is to be listed, that
  // is when its identity is unknown or not in the tree yet (it is from now
  // on). Throws std::bad_alloc.
  bool Admit(const ExclusiveLock& held, const FolderIdentity& opened);

  // Queues the sub-folders that a listing found, moving their paths out of
  // listing.found: one to be identified when opened always (its turn
  // tells), one identified by its listed ID only when its folder is not in
  // the tree yet. Throws std::bad_alloc, with some of them queued.
  void Queue(const ExclusiveLock& held, FolderListing& listing);

 private:
  void CheckGuard(const ExclusiveLock& held) const;

  SRWLOCK* guard_;
  std::vector<QueuedFolder> queue_;  // taken from the back
  std::unordered_set<FolderIdentity, FolderIdentityHash> seen_;
};

// Who lists a folder and how: the calls that ListFolder makes back.
struct ListingControl {
  void* context = nullptr;
  // Asked once right after the folder's opening, whatever became of it, once
  // after every item, and once more before the folder is opened again after
  // a failed read: false ends the listing there, and nothing more is
  // opened. An empty folder yields no item, so the first call is what a
  // tree of empty folders polls.
  bool (*keepGoing)(void* context) = nullptr;
  // For a folder identified when opened: FolderTree::Admit of its tree,
  // under whatever guards the tree.
  bool (*admit)(void* context, const FolderIdentity& opened) = nullptr;
};

// Lists the folder with reader into listing (reset first): opens it by its
// literal path, and when it is to be listed, adds every file's size and
// count and counts and finds every sub-folder, until its items end,
// control.keepGoing says stop, or the folder's own sum saturates. Reads
// and failures go by the one rule of sizing/folder_reading.h (a read that
// fails part way is read once more from the start, unless
// control.keepGoing says stop first). A link whose folder cannot be
// identified (a file system without IDs) is not followed: counted as its
// parent's folder item, as every folder item is, and not listed, since
// without an identity a link back into the tree cannot be told from a new
// folder, and a loop of links would never end. Throws std::bad_alloc.
void ListFolder(DirectoryReader& reader, const QueuedFolder& folder, const ListingControl& control,
                FolderListing& listing);
