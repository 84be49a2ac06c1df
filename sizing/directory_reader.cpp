#include "sizing/directory_reader.h"

#include <cstring>

#include "sizing/listing_errors.h"
#include "sizing/windows8_listing.h"

namespace {

constexpr DWORD kBatchBytes = 64 * 1024;
// Listing, and the attributes and IDs that the handle is asked for
// (GetFileInformationByHandle reads the attributes, which Windows grants
// only to a handle opened with FILE_READ_ATTRIBUTES; this Wine does not
// check).
constexpr DWORD kFolderAccess = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE;

bool IsDotOrDotDot(std::wstring_view name) { return name == L"." || name == L".."; }

// False for a handle that the platform says is no folder; true when it
// cannot say (the read's failure then counts as one).
bool IsFolderHandle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!::GetFileInformationByHandle(handle, &information)) return true;
  return (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The platform's class for a read: the first read of an opening starts the
// listing afresh (the restart classes), the later ones go on from the last.
FILE_INFO_BY_HANDLE_CLASS PlatformClass(ListingClass listing, bool first) {
  switch (listing) {
    case ListingClass::kIds128:
      return first ? kFileIdExtdDirectoryRestartInfoClass : kFileIdExtdDirectoryInfoClass;
    case ListingClass::kIds64:
      return first ? FileIdBothDirectoryRestartInfo : FileIdBothDirectoryInfo;
    case ListingClass::kNoIds: break;
  }
  return first ? FileFullDirectoryRestartInfo : FileFullDirectoryInfo;
}

ListingClass Plainer(ListingClass listing) {
  return listing == ListingClass::kIds128 ? ListingClass::kIds64 : ListingClass::kNoIds;
}

std::uint64_t Half(const BYTE (&id)[16], int half) {
  std::uint64_t value = 0;
  std::memcpy(&value, id + 8 * half, sizeof value);  // little-endian, as the platform's
  return value;
}

bool SameLettersIgnoringCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

DirectoryReader::DirectoryReader(const ListingHooks& hooks)
    : hooks_(hooks), buffer_(new LONGLONG[kBatchBytes / sizeof(LONGLONG)]) {
  volumes_.reserve(4);
}

bool DirectoryReader::Open(const std::wstring& literalPath, const FolderIdentity& listed) {
  if (hooks_.beforeOpen) hooks_.beforeOpen(hooks_.context, literalPath);
  const DWORD refused = hooks_.openError ? hooks_.openError(hooks_.context, literalPath) : 0;
  if (refused == ERROR_SUCCESS) {
    folder_ = OwnFile(::CreateFileW(literalPath.c_str(), kFolderAccess,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    error_ = folder_ ? ERROR_SUCCESS : ::GetLastError();
  } else {
    folder_.reset();
    error_ = refused;
  }
  path_ = &literalPath;
  reads_ = 0;
  next_ = nullptr;
  ended_ = !folder_;
  // Listed with an ID, the folder is on its parent's volume.
  volumeKnown_ = listed.Known();
  volume_ = listed.volume;
  return folder_ != nullptr;
}

FolderIdentity DirectoryReader::Identify() {
  if (!folder_) return FolderIdentity{};
  FolderIdentity identity;
  bool wide = false;  // the system's whole ID, at any width
  FileIdInfo128 information{};
  if (::GetFileInformationByHandleEx(folder_.get(), kFileIdInfoClass, &information,
                                     sizeof information)) {
    identity = {information.volumeSerialNumber, Half(information.fileId, 0),
                Half(information.fileId, 1)};
    wide = true;
  } else {
    // Windows 7, or a file system that does not answer FileIdInfo.
    BY_HANDLE_FILE_INFORMATION handleInformation;
    if (!::GetFileInformationByHandle(folder_.get(), &handleInformation)) return FolderIdentity{};
    identity = {
        handleInformation.dwVolumeSerialNumber,
        (std::uint64_t{handleInformation.nFileIndexHigh} << 32) | handleInformation.nFileIndexLow,
        0};
  }
  identity.low = Filtered(identity.low);
  if (identity.low == 0) identity.high = 0;  // a stand-in for a file system without IDs
  if (hooks_.identity) hooks_.identity(hooks_.context, *path_, identity);
  volume_ = identity.volume;
  volumeKnown_ = true;
  // A 64-bit ID where IDs are wider may be another folder's too.
  if (!wide && !IdsFitIn64()) return FolderIdentity{};
  return identity;
}

FolderIdentity DirectoryReader::ListedIdentity(const DirectoryItem& item) {
  if (!volumeKnown_) return FolderIdentity{};
  switch (class_) {
    case ListingClass::kIds128: return FolderIdentity{volume_, item.idLow, item.idHigh};
    case ListingClass::kIds64:
      if (!IdsFitIn64()) return FolderIdentity{};
      return FolderIdentity{volume_, item.idLow, 0};
    case ListingClass::kNoIds: break;
  }
  return FolderIdentity{};
}

DirectoryReader::Volume& DirectoryReader::VolumeEntry() {
  for (Volume& volume : volumes_) {
    if (volume.known == volumeKnown_ && (!volumeKnown_ || volume.serial == volume_)) return volume;
  }
  Volume& added = volumes_.emplace_back();
  added.serial = volume_;
  added.known = volumeKnown_;
  return added;
}

bool DirectoryReader::IdsFitIn64() {
  Volume& volume = VolumeEntry();
  // Asked of the open folder's handle; without one, nothing is known yet.
  if (volume.idsFitIn64 == -1 && folder_) {
    wchar_t name[MAX_PATH + 1] = {};
    std::wstring fileSystem;
    if (::GetVolumeInformationByHandleW(folder_.get(), nullptr, 0, nullptr, nullptr, nullptr, name,
                                        MAX_PATH + 1)) {
      fileSystem = name;
    }
    if (hooks_.fileSystem) hooks_.fileSystem(hooks_.context, *path_, fileSystem);
    volume.idsFitIn64 = !fileSystem.empty() && !SameLettersIgnoringCase(fileSystem, L"ReFS");
  }
  return volume.idsFitIn64 == 1;
}

bool DirectoryReader::ReadBatch() {
  const int read = reads_++;
  const bool first = read == 0;
  DWORD error = hooks_.beforeRead ? hooks_.beforeRead(hooks_.context, *path_, read) : 0;
  if (error == ERROR_SUCCESS) {
    if (first) class_ = VolumeEntry().listing;
    for (;;) {
      const bool answered =
          !hooks_.answersClass || hooks_.answersClass(hooks_.context, *path_, class_);
      // Each call continues where the last one ended; the end comes as
      // ERROR_NO_MORE_FILES.
      if (answered && ::GetFileInformationByHandleEx(folder_.get(), PlatformClass(class_, first),
                                                     buffer_.get(), kBatchBytes)) {
        next_ = reinterpret_cast<const BYTE*>(buffer_.get());
        return true;
      }
      error = answered ? ::GetLastError() : ERROR_INVALID_PARAMETER;
      // A class that the file system does not answer: a plainer one, from
      // now on for every folder of the volume. A file answers the same way.
      if (!first || class_ == ListingClass::kNoIds || !RefusesListingClass(error) ||
          !IsFolderHandle(folder_.get())) {
        break;
      }
      class_ = Plainer(class_);
      VolumeEntry().listing = class_;
    }
  }
  // A folder without "." and ".." (a drive's empty root, some network file
  // systems) answers its first read with "no such file" when it is empty.
  const bool end = error == ERROR_NO_MORE_FILES || (first && error == ERROR_FILE_NOT_FOUND);
  error_ = end ? ERROR_SUCCESS : error;
  // The opening of a file with backup semantics succeeds: only its first
  // read tells that it is no folder. Asked only then, not of every folder.
  if (!end && first && !IsFolderHandle(folder_.get())) error_ = ERROR_DIRECTORY;
  ended_ = true;
  folder_.reset();
  return false;
}

bool DirectoryReader::Next(DirectoryItem& item) {
  while (!ended_) {
    if (!next_ && !ReadBatch()) return false;
    std::wstring_view name;
    if (class_ == ListingClass::kIds128) {
      const auto& record = *reinterpret_cast<const FileIdExtdDirInfo*>(next_);
      next_ = record.nextEntryOffset ? next_ + record.nextEntryOffset : nullptr;
      name = std::wstring_view(record.fileName, record.fileNameLength / sizeof(wchar_t));
      item.attributes = record.fileAttributes;
      item.size = static_cast<std::uint64_t>(record.endOfFile.QuadPart);
      item.idLow = Half(record.fileId, 0);
      item.idHigh = Half(record.fileId, 1);
    } else if (class_ == ListingClass::kIds64) {
      const auto& record = *reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(next_);
      next_ = record.NextEntryOffset ? next_ + record.NextEntryOffset : nullptr;
      name = std::wstring_view(record.FileName, record.FileNameLength / sizeof(wchar_t));
      item.attributes = record.FileAttributes;
      item.size = static_cast<std::uint64_t>(record.EndOfFile.QuadPart);
      item.idLow = static_cast<std::uint64_t>(record.FileId.QuadPart);
      item.idHigh = 0;
    } else {
      const auto& record = *reinterpret_cast<const FILE_FULL_DIR_INFO*>(next_);
      next_ = record.NextEntryOffset ? next_ + record.NextEntryOffset : nullptr;
      name = std::wstring_view(record.FileName, record.FileNameLength / sizeof(wchar_t));
      item.attributes = record.FileAttributes;
      item.size = static_cast<std::uint64_t>(record.EndOfFile.QuadPart);
      item.idLow = 0;
      item.idHigh = 0;
    }
    if (IsDotOrDotDot(name)) continue;
    item.name = name;
    if (class_ != ListingClass::kNoIds) {
      item.idLow = Filtered(item.idLow);
      if (item.idLow == 0) item.idHigh = 0;  // a stand-in for a file system without IDs
    }
    return true;
  }
  return false;
}
