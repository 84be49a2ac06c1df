#include "sizing/folder_walker.h"

#include <windows.h>

#include <cstdint>
#include <list>

#include "common/handles.h"
#include "sizing/progress.h"

namespace {

// Folders found and not yet listed. The folder being listed is at the back;
// sub-folders go in at the front, so the tree is taken level by level.
using FolderQueue = std::list<std::wstring>;

bool IsDotOrDotDot(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

}  // namespace

bool ComputeFolderSize(const std::wstring& startPath, FolderEntry& entry) {
  if (startPath.empty()) {
    entry.size = SizeUnknown;
    return false;
  }
  FolderQueue queue{startPath};
  bool complete = true;
  while (!queue.empty()) {
    const std::wstring& folder = queue.back();  // list nodes stay put as others go in
    // A folder that cannot be made current (gone since it was queued, access
    // refused, path too long) is passed over like one that cannot be listed:
    // the rest of the tree still counts, and the result says it is incomplete.
    // For the start folder this leaves the entry as it was.
    if (!::SetCurrentDirectoryW(folder.c_str())) {
      complete = false;
      queue.pop_back();
      continue;
    }
    WIN32_FIND_DATAW item;
    FindHandle find(::FindFirstFileW(L"*", &item));
    if (IsValidFind(find)) {
      do {
        if (IsDotOrDotDot(item.cFileName)) continue;
        if (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          // The backslash goes in unconditionally: a start path that ends in
          // one gives sub-folder paths with two, which the platform accepts.
          queue.push_front(folder + L'\\' + item.cFileName);
          ++entry.folderCount;
        } else {
          AddFileSize(entry, (std::uint64_t{item.nFileSizeHigh} << 32) | item.nFileSizeLow);
        }
        if (PollProgress() == kProgressCancelled) entry.size = SizeUnknown;
        if (entry.size == SizeUnknown) return false;  // cancelled or saturated
      } while (::FindNextFileW(find.get(), &item));
    }
    queue.pop_back();
  }
  return complete;
}
