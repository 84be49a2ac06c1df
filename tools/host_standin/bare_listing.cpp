/*
 * Walks each tree breadth-first with a queue of full paths. Each folder is made current so that
 * FindFirstFileW can take the relative pattern "*", and the folders, files and bytes are counted
 * under one RunClockMs interval. The current directory is saved first and restored at the end.
 */
#include "tools/host_standin/bare_listing.h"

#include <windows.h>

#include <deque>

#include "tools/host_standin/run_timers.h"

BareListing ListTreesBare(const std::vector<std::wstring>& folders) {
  wchar_t cwd[MAX_PATH];
  const DWORD cwdLength = ::GetCurrentDirectoryW(MAX_PATH, cwd);
  BareListing listing;
  const double start = RunClockMs();
  for (const std::wstring& tree : folders) {
    std::deque<std::wstring> queue{tree};
    for (; !queue.empty(); queue.pop_front()) {
      // This reference stays valid across the push_back calls below, because adding at a deque's
      // end does not move its existing elements.
      const std::wstring& folder = queue.front();
      if (!::SetCurrentDirectoryW(folder.c_str())) continue;
      WIN32_FIND_DATAW item;
      HANDLE find = ::FindFirstFileW(L"*", &item);
      if (find == INVALID_HANDLE_VALUE) continue;
      ++listing.folders;
      do {
        const wchar_t* name = item.cFileName;
        if (name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0))) continue;
        if (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          queue.push_back(folder + L'\\' + name);
        } else {
          ++listing.files;
          listing.bytes += (std::uint64_t{item.nFileSizeHigh} << 32) | item.nFileSizeLow;
        }
      } while (::FindNextFileW(find, &item));
      ::FindClose(find);
    }
  }
  listing.ms = RunClockMs() - start;
  if (cwdLength > 0 && cwdLength < MAX_PATH) ::SetCurrentDirectoryW(cwd);
  return listing;
}
