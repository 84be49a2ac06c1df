// Lists one folder at a time straight from the file system: the folder is
// opened as a handle by its literal path and its items are read in batches of
// up to 64 KiB, in the file system's own order. The one way the plug-in lists
// folders; "." and ".." are skipped here and nowhere else.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/handles.h"
#include "sizing/listing_hooks.h"

// Which folder a handle or a listed item is, whatever path led to it: the
// volume's serial number and the file ID on that volume. A file ID of 0 or
// of all ones is none (FAT and exFAT drives, some network servers, ReFS IDs
// wider than 64 bits): such an identity is unknown and equals nothing.
struct FolderIdentity {
  DWORD volume = 0;
  std::uint64_t fileId = 0;

  bool Known() const { return fileId != 0 && fileId != ~std::uint64_t{0}; }
  bool operator==(const FolderIdentity& other) const {
    return volume == other.volume && fileId == other.fileId;
  }
};

struct FolderIdentityHash {
  size_t operator()(const FolderIdentity& identity) const noexcept {
    return std::hash<std::uint64_t>{}(identity.fileId ^ (std::uint64_t{identity.volume} << 40));
  }
};

// One item of a folder. The name points into the reader's buffer and holds
// until the next call of Next or Open.
struct DirectoryItem {
  std::wstring_view name;
  DWORD attributes = 0;      // FILE_ATTRIBUTE_*
  std::uint64_t size = 0;    // bytes (end of file)
  std::uint64_t fileId = 0;  // on the listed folder's volume; 0 or all ones: none

  bool IsFolder() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
  // A junction, symbolic link or mount point: the folder it leads to may lie
  // anywhere, on any volume, so its listed file ID does not tell which it is.
  bool IsReparsePoint() const { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
};

// A reader belongs to the thread that uses it: one reader per thread, and
// the items it returns only to that thread.
class DirectoryReader {
 public:
  // Allocates the 64 KiB buffer, once for every folder the reader lists.
  // Throws std::bad_alloc when it cannot. hooks: see sizing/listing_hooks.h.
  explicit DirectoryReader(const ListingHooks& hooks = {});
  DirectoryReader(const DirectoryReader&) = delete;
  DirectoryReader& operator=(const DirectoryReader&) = delete;

  // Opens the folder at literalPath (see sizing/literal_path.h) for listing,
  // closing the one open before; links are followed. Returns false, with no
  // folder open, when it cannot be opened (gone, access refused, not there).
  // literalPath must stay as it is while the folder is read.
  bool Open(const std::wstring& literalPath);

  // The identity of the open folder; unknown when none is open or the
  // platform cannot say.
  FolderIdentity Identity() const;

  // The next item other than "." and "..". Returns false at the end of the
  // listing, and when a read fails (the listing then ends there); Failed()
  // tells the two apart.
  bool Next(DirectoryItem& item);

  // True when the last read failed other than by reaching the end: a share
  // that stopped answering, a failing disk. The items returned before it
  // are only part of the folder.
  bool Failed() const { return failed_; }

  // True when the open folder's first read failed because what was opened
  // is no folder: a file stands at the path (a folder replaced by a file
  // since its parent was listed). Nothing of a folder was read; Failed()
  // is false then.
  bool NotAFolder() const { return notAFolder_; }

 private:
  bool ReadBatch();
  std::uint64_t Filtered(std::uint64_t fileId) const {
    return hooks_.fileId ? hooks_.fileId(hooks_.context, fileId) : fileId;
  }

  ListingHooks hooks_;
  const std::wstring* path_ = nullptr;  // of the open folder, for the hooks
  int reads_ = 0;                       // reads of the open folder so far
  FileHandle folder_;
  std::unique_ptr<LONGLONG[]> buffer_;  // 8-byte aligned, as the records need
  const BYTE* next_ = nullptr;          // the next record of the batch; null: read another
  bool ended_ = true;
  bool failed_ = false;
  bool notAFolder_ = false;
};
