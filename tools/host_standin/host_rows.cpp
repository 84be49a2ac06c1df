#include "tools/host_standin/host_rows.h"

#include <algorithm>

#include "tools/host_model/find_handle.h"
#include "tools/host_model/host_texts.h"

namespace {

// Name order as the host shows it: letter case does not count.
bool NameBefore(const HostRow& a, const HostRow& b) {
  return ::CompareStringOrdinal(a.fileName.c_str(), -1, b.fileName.c_str(), -1, TRUE) ==
         CSTR_LESS_THAN;
}

// A file's size as the host writes it with the chosen size format.
std::wstring HostFileSizeText(std::uint64_t size, const StandinOptions& options) {
  HostSizeStyle style;
  style.scaled = options.sizeUnit != 0;
  style.base = options.sizeUnit == 1000 ? 1000 : 1024;
  style.kbOnly = options.kbOnly;
  style.twoDecimals = options.twoDecimals;
  return HostSizeText(size, style);
}

}  // namespace

bool ListHostRows(const std::wstring& folder, const StandinOptions& options,
                  std::vector<HostRow>* rows) {
  std::wstring pattern = folder;
  if (pattern.empty() || pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found;
  const FindHandle find = OwnFind(::FindFirstFileW(pattern.c_str(), &found));
  if (!find) return false;
  rows->clear();
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    HostRow row;
    row.fileName = name;
    row.isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    row.label = HostLabel(name, row.isFolder, options.letterCase, options.folderMark);
    if (!row.isFolder) {
      row.size = (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
      row.sizeText = HostFileSizeText(row.size, options);
    }
    rows->push_back(row);
  } while (::FindNextFileW(find.get(), &found));

  std::stable_sort(rows->begin(), rows->end(), [&](const HostRow& a, const HostRow& b) {
    if (options.foldersFirst && a.isFolder != b.isFolder) return a.isFolder;
    const HostRow& first = options.descending ? b : a;
    const HostRow& second = options.descending ? a : b;
    // The host does not know a folder's size: it sorts folders as empty.
    if (options.sortBySize && first.size != second.size) return first.size < second.size;
    return NameBefore(first, second);
  });
  // Numbers unlike the row indexes, so that nothing can mistake one for the other.
  for (size_t i = 0; i < rows->size(); ++i) (*rows)[i].param = static_cast<LPARAM>(1001 + i);
  return true;
}
