#include "tests/support/temp_folder.h"

#include <winioctl.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/handles.h"
#include "tools/host_model/find_handle.h"
#include "tools/host_model/text_conversion.h"

namespace {

// Files up to this size are written; larger ones are made sparse.
constexpr std::uint64_t kLargestWrittenFile = 1 << 20;

bool Fail(const char* what, const std::wstring& path) {
  // Captured first, since the stream insertions below could overwrite the thread's last error.
  const DWORD error = GetLastError();
  ADD_FAILURE() << "TempFolder: " << what << " failed for \"" << ToUtf8(path) << "\" (error "
                << error << ")";
  return false;
}

// The path with the "\\?\" prefix, under which names keep trailing dots and
// spaces ("...", "name.") instead of losing them to path normalisation.
std::wstring Verbatim(const std::wstring& path) { return L"\\\\?\\" + path; }

// Deletes a file or a folder with everything in it; read-only, hidden and
// system attributes are cleared first. A folder that is a reparse point is
// removed without entering it. Returns false on the first failure.
bool RemoveItem(const std::wstring& fullPath) {
  // fullPath stays plain for the recursion, which appends names, while each API call gets the
  // prefixed form.
  const std::wstring path = Verbatim(fullPath);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  // Clearing attributes first lets read-only items be deleted; FILE_ATTRIBUTE_NORMAL resets every
  // settable flag at once.
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return DeleteFileW(path.c_str()) != 0;
  // A reparse point such as a junction is removed as itself, so the walk never follows it to
  // content outside the folder.
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    WIN32_FIND_DATAW data;
    const FindHandle search = OwnFind(FindFirstFileW((path + L"\\*").c_str(), &data));
    if (search) {
      bool removed = true;
      do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        // The recursion runs before && so a failure does not skip the remaining siblings, while
        // the result still turns false.
        removed = RemoveItem(fullPath + L"\\" + name) && removed;
      } while (FindNextFileW(search.get(), &data));
      if (!removed) return false;
    }
  }
  return RemoveDirectoryW(path.c_str()) != 0;
}

}  // namespace

std::wstring CurrentDirectoryPath() {
  // The zero-size call returns the length needed including the terminator, and the second call
  // returns it without, so length >= needed means the directory changed in between.
  const DWORD needed = GetCurrentDirectoryW(0, nullptr);
  if (needed == 0) return std::wstring();
  std::vector<wchar_t> buffer(needed);
  const DWORD length = GetCurrentDirectoryW(needed, buffer.data());
  if (length == 0 || length >= needed) return std::wstring();
  return std::wstring(buffer.data(), length);
}

TempFolder::TempFolder() : previousDirectory_(CurrentDirectoryPath()) {
  wchar_t temp[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  if (length == 0 || length > MAX_PATH) {
    Fail("GetTempPathW", L"");
    return;
  }
  const std::wstring base =
      std::wstring(temp, length) + L"vardel-test-" + std::to_wstring(GetCurrentProcessId()) + L"-";
  // The counter persists across TempFolder objects, so successive folders get successive suffixes,
  // and the process id in the base keeps concurrent test processes apart.
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::wstring candidate = base + std::to_wstring(++counter);
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      path_ = candidate + L"\\";
      return;
    }
    // Only an existing name moves on to the next number; any other error stops here, leaving path_
    // empty so Valid() is false.
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
      Fail("CreateDirectoryW", candidate);
      return;
    }
  }
  Fail("finding an unused name", base);
}

TempFolder::~TempFolder() {
  // The old directory is restored first, because a folder that is a process's current directory
  // cannot be removed.
  if (!previousDirectory_.empty()) SetCurrentDirectoryW(previousDirectory_.c_str());
  if (!Valid()) return;
  const std::wstring folder = path_.substr(0, path_.size() - 1);
  if (!RemoveItem(folder)) Fail("removing the folder", folder);
}

bool TempFolder::MakeFolder(const std::wstring& relative) {
  const std::wstring path = FullPath(relative);
  return CreateDirectoryW(Verbatim(path).c_str(), nullptr) || Fail("CreateDirectoryW", path);
}

bool TempFolder::MakeFile(const std::wstring& relative, std::uint64_t bytes) {
  const std::wstring path = FullPath(relative);
  const FileHandle file =
      OwnFile(CreateFileW(Verbatim(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return Fail("CreateFileW", path);
  if (bytes <= kLargestWrittenFile) {
    std::vector<unsigned char> content(static_cast<size_t>(bytes));
    // Each byte holds its offset modulo 256, so the content is not all zeros.
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<unsigned char>(i);
    DWORD written = 0;
    if (!content.empty() && (!WriteFile(file.get(), content.data(),
                                        static_cast<DWORD>(content.size()), &written, nullptr) ||
                             written != content.size())) {
      return Fail("WriteFile", path);
    }
    return true;
  }
  // Not every file system knows sparse files; one that does not simply
  // allocates on demand (Wine on a Linux file system leaves the gap as a hole).
  DWORD returned = 0;
  DeviceIoControl(file.get(), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
  LARGE_INTEGER end;
  end.QuadPart = static_cast<LONGLONG>(bytes);
  // Moving the pointer and calling SetEndOfFile sets the size without writing data; for 5 GiB the
  // pointer goes to 5368709120.
  if (!SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN)) {
    return Fail("SetFilePointerEx", path);
  }
  return SetEndOfFile(file.get()) || Fail("SetEndOfFile", path);
}

bool TempFolder::AddAttributes(const std::wstring& relative, DWORD attributes) {
  const std::wstring path = FullPath(relative);
  const DWORD current = GetFileAttributesW(Verbatim(path).c_str());
  if (current == INVALID_FILE_ATTRIBUTES) return Fail("GetFileAttributesW", path);
  return SetFileAttributesW(Verbatim(path).c_str(), current | attributes) ||
         Fail("SetFileAttributesW", path);
}

bool TempFolder::Enter(const std::wstring& relative) {
  const std::wstring path = FullPath(relative);
  return SetCurrentDirectoryW(path.c_str()) || Fail("SetCurrentDirectoryW", path);
}

bool TempFolder::Remove(const std::wstring& relative) {
  // Trailing backslashes are trimmed, so L"sub\\" and L"sub" name the same folder, and an empty
  // relative names the test folder itself.
  std::wstring path = FullPath(relative);
  while (!path.empty() && path.back() == L'\\') path.pop_back();
  return RemoveItem(path) || Fail("removing", path);
}

std::vector<std::wstring> ListingOrder(std::wstring folder) {
  // An empty folder becomes "\\*", a search at the current drive's root.
  if (folder.empty() || folder.back() != L'\\') folder += L'\\';
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data;
  const FindHandle find = OwnFind(FindFirstFileW((folder + L"*").c_str(), &data));
  if (!find) return names;
  do {
    const std::wstring name = data.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(find.get(), &data));
  return names;
}
