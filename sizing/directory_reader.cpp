#include "sizing/directory_reader.h"

namespace {

constexpr DWORD kBatchBytes = 64 * 1024;

bool IsDotOrDotDot(std::wstring_view name) { return name == L"." || name == L".."; }

// False for a handle that the platform says is no folder; true when it
// cannot say (the read's failure then counts as one).
bool IsFolderHandle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!::GetFileInformationByHandle(handle, &information)) return true;
  return (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

DirectoryReader::DirectoryReader(const ListingHooks& hooks)
    : hooks_(hooks), buffer_(new LONGLONG[kBatchBytes / sizeof(LONGLONG)]) {}

bool DirectoryReader::Open(const std::wstring& literalPath) {
  if (hooks_.beforeOpen) hooks_.beforeOpen(hooks_.context, literalPath);
  folder_ = OwnFile(::CreateFileW(literalPath.c_str(), FILE_LIST_DIRECTORY | SYNCHRONIZE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  path_ = &literalPath;
  reads_ = 0;
  next_ = nullptr;
  failed_ = false;
  notAFolder_ = false;
  ended_ = !folder_;
  return !ended_;
}

FolderIdentity DirectoryReader::Identity() const {
  BY_HANDLE_FILE_INFORMATION information;
  if (!folder_ || !::GetFileInformationByHandle(folder_.get(), &information)) {
    return FolderIdentity{};
  }
  return FolderIdentity{
      information.dwVolumeSerialNumber,
      Filtered((std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow)};
}

bool DirectoryReader::ReadBatch() {
  const int read = reads_++;
  DWORD error = hooks_.beforeRead ? hooks_.beforeRead(hooks_.context, *path_, read) : 0;
  // Each call continues where the last one ended; the end comes as
  // ERROR_NO_MORE_FILES.
  if (error == ERROR_SUCCESS) {
    if (::GetFileInformationByHandleEx(folder_.get(), FileIdBothDirectoryInfo, buffer_.get(),
                                       kBatchBytes)) {
      next_ = reinterpret_cast<const BYTE*>(buffer_.get());
      return true;
    }
    error = ::GetLastError();
  }
  // A folder without "." and ".." (a drive's empty root, some network file
  // systems) answers its first read with "no such file" when it is empty.
  failed_ = error != ERROR_NO_MORE_FILES && !(read == 0 && error == ERROR_FILE_NOT_FOUND);
  // The opening of a file with backup semantics succeeds: only its first
  // read tells that it is no folder. Asked only then, not of every folder.
  if (failed_ && read == 0 && !IsFolderHandle(folder_.get())) {
    failed_ = false;
    notAFolder_ = true;
  }
  ended_ = true;
  folder_.reset();
  return false;
}

bool DirectoryReader::Next(DirectoryItem& item) {
  while (!ended_) {
    if (!next_ && !ReadBatch()) return false;
    const auto& record = *reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(next_);
    next_ = record.NextEntryOffset ? next_ + record.NextEntryOffset : nullptr;
    const std::wstring_view name(record.FileName, record.FileNameLength / sizeof(wchar_t));
    if (IsDotOrDotDot(name)) continue;
    item.name = name;
    item.attributes = record.FileAttributes;
    item.size = static_cast<std::uint64_t>(record.EndOfFile.QuadPart);
    item.fileId = Filtered(static_cast<std::uint64_t>(record.FileId.QuadPart));
    return true;
  }
  return false;
}
