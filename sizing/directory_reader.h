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
#include <vector>

#include "common/handles.h"
#include "sizing/listing_hooks.h"

// Which folder a handle or a listed item is, whatever path led to it: its
// volume's serial number and its file ID on that volume, as wide as the
// system gives them (a 64-bit serial and a 128-bit ID from Windows 8 on; the
// 32-bit serial and a 64-bit ID before). An ID of 0 or of all ones is none
// (FAT and exFAT drives, some network servers): such an identity is unknown
// and equals nothing.
struct FolderIdentity {
  std::uint64_t volume = 0;
  std::uint64_t low = 0;   // the file ID's low 64 bits: the whole of a 64-bit ID
  std::uint64_t high = 0;  // its high 64 bits: 0 but where IDs are wider (ReFS)

  bool Known() const {
    constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};
    if (low == 0 && high == 0) return false;
    return !(low == kAllOnes && (high == 0 || high == kAllOnes));
  }
  bool operator==(const FolderIdentity& other) const {
    return volume == other.volume && low == other.low && high == other.high;
  }
};

struct FolderIdentityHash {
  size_t operator()(const FolderIdentity& identity) const noexcept {
    const std::uint64_t mixed = identity.low ^ (identity.high * 0x9E3779B97F4A7C15u) ^
                                (identity.volume << 40) ^ (identity.volume >> 24);
    return std::hash<std::uint64_t>{}(mixed);
  }
};

// One item of a folder. The name points into the reader's buffer and holds
// until the next call of Next or Open.
struct DirectoryItem {
  std::wstring_view name;
  DWORD attributes = 0;    // FILE_ATTRIBUTE_*
  std::uint64_t size = 0;  // bytes (end of file)
  // The file ID as listed: 128 bits, 64 (idHigh 0), or none (both 0), as
  // the listing class gives it; DirectoryReader::ListedIdentity says what
  // it is worth.
  std::uint64_t idLow = 0;
  std::uint64_t idHigh = 0;

  bool IsFolder() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
  // A junction, symbolic link or mount point: the folder it leads to may lie
  // anywhere, on any volume, so its listed file ID does not tell which it is.
  bool IsReparsePoint() const { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
};

// A reader belongs to the thread that uses it: one reader per thread, and
// the items it returns only to that thread.
//
// Listing classes: a folder is asked for its items with 128-bit IDs
// (FileIdExtdDirectoryInfo, Windows 8 and later), else with 64-bit IDs
// (FileIdBothDirectoryInfo), else without IDs (FileFullDirectoryInfo): a
// first read that a folder answers as a file system answers a class it does
// not support (sizing/listing_errors.h: RefusesListingClass) is asked again
// in the next class, and the reader keeps to that class for the rest of the
// folders of that volume. Windows 7 answers no 128-bit class; neither does
// this Wine (8.0), whose listings come with 64-bit IDs.
//
// Identity: a 64-bit ID is used only where it is the file system's whole
// ID: on a volume whose file system is not ReFS (the one file system whose
// IDs are 128 bits: the 64-bit ID that it reports "is not guaranteed to be
// unique"), asked once per volume (GetVolumeInformationByHandleW); where
// that cannot be asked, it is not used. ReFS answers FileIdInfo on every
// system that mounts it (Windows 8 / Server 2012 and later).
class DirectoryReader {
 public:
  // Allocates the 64 KiB buffer, once for every folder the reader lists.
  // Throws std::bad_alloc when it cannot. hooks: see sizing/listing_hooks.h.
  explicit DirectoryReader(const ListingHooks& hooks = {});
  DirectoryReader(const DirectoryReader&) = delete;
  DirectoryReader& operator=(const DirectoryReader&) = delete;

  // Opens the folder at literalPath (see sizing/literal_path.h) for listing,
  // closing the one open before; links are followed. listed: the identity
  // under which its parent listed it (its volume is the folder's), or an
  // unknown one. Returns false, with no folder open and Error() saying why,
  // when it cannot be opened. literalPath must stay as it is while the
  // folder is read.
  bool Open(const std::wstring& literalPath, const FolderIdentity& listed = {});

  // The identity of the open folder, asked of its handle: FileIdInfo where
  // the system answers it, else GetFileInformationByHandle (used only as
  // said above). Unknown when no folder is open or the platform cannot say.
  // The open folder's items are identified on the volume found.
  FolderIdentity Identify();

  // The identity of a listed item of the open folder (a sub-folder): its ID
  // on the open folder's volume, when the listing gave an ID worth using
  // there (128 bits, or 64 on a volume whose IDs are 64 bits); unknown
  // otherwise, and when the open folder's volume is unknown. Such a folder
  // is to be identified when it is opened.
  FolderIdentity ListedIdentity(const DirectoryItem& item);

  // The next item other than "." and "..". Returns false at the end of the
  // listing, and when a read fails (the listing then ends there): Error()
  // tells the two apart.
  bool Next(DirectoryItem& item);

  // ERROR_SUCCESS, or why the last opening or read failed, as the platform
  // (or a hook) said: judged by sizing/listing_errors.h. A first read of
  // what opened as a folder but is none (a file stands at the path now)
  // gives ERROR_DIRECTORY.
  DWORD Error() const { return error_; }
  bool Failed() const { return error_ != ERROR_SUCCESS; }

  // The class in which the open folder's items are read (as far as known).
  ListingClass ClassInUse() const { return class_; }

 private:
  // What the reader knows of a volume.
  struct Volume {
    std::uint64_t serial = 0;  // as in FolderIdentity::volume
    bool known = false;        // false: the entry of folders on volumes unknown
    ListingClass listing = ListingClass::kIds128;
    int idsFitIn64 = -1;  // -1: not asked yet
  };

  bool ReadBatch();
  Volume& VolumeEntry();
  bool IdsFitIn64();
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
  DWORD error_ = ERROR_SUCCESS;
  ListingClass class_ = ListingClass::kIds128;  // of the batch in buffer_
  std::uint64_t volume_ = 0;                    // the open folder's, when volumeKnown_
  bool volumeKnown_ = false;
  std::vector<Volume> volumes_;  // few: one per volume that the reader met
};
