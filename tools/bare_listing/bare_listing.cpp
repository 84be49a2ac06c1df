/*
 * Walks a tree breadth-first from a deque of full paths: each folder is made current, listed with
 * FindFirstFileW("*"), its subfolders queued at the back and its files counted and sized into the
 * caller's sums.
 */
#include "tools/bare_listing/bare_listing.h"

#include <windows.h>

#include <deque>

void ListTreeBare(const std::wstring& folder, BareSums& sums) {
  std::deque<std::wstring> queue{folder};
  for (; !queue.empty(); queue.pop_front()) {
    const std::wstring& current = queue.front();
    if (!::SetCurrentDirectoryW(current.c_str())) continue;
    WIN32_FIND_DATAW item;
    HANDLE find = ::FindFirstFileW(L"*", &item);
    if (find == INVALID_HANDLE_VALUE) continue;
    ++sums.listed;
    do {
      const wchar_t* name = item.cFileName;
      // Drops the "." and ".." entries, so neither is queued as a folder or counted.
      if (name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0))) continue;
      if (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        queue.push_back(current + L'\\' + name);
        ++sums.folderItems;
      } else {
        ++sums.files;
        sums.bytes += (std::uint64_t{item.nFileSizeHigh} << 32) | item.nFileSizeLow;
      }
    } while (::FindNextFileW(find, &item));
    ::FindClose(find);
  }
}
