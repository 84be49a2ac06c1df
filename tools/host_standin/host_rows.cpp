#include "tools/host_standin/host_rows.h"

#include <algorithm>
#include <cstdio>

#include "tools/host_model/find_handle.h"

namespace {

std::wstring WithThousandsSeparators(const std::wstring& digits) {
  std::wstring text;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += L',';
    text += digits[i];
  }
  return text;
}

// Name order as the host shows it: letter case does not count.
bool NameBefore(const HostRow& a, const HostRow& b) {
  return ::CompareStringOrdinal(a.fileName.c_str(), -1, b.fileName.c_str(), -1, TRUE) ==
         CSTR_LESS_THAN;
}

// The name as the host's list writes it: with letterCase 1 the letters a-z
// become capitals, with 2 the letters A-Z small ones (no other character
// changes), and a folder gets a trailing backslash when folderMark is set.
std::wstring HostLabel(const std::wstring& fileName, bool isFolder, int letterCase,
                       bool folderMark) {
  std::wstring label = fileName;
  for (wchar_t& c : label) {
    if (letterCase == 1 && c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    if (letterCase == 2 && c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  if (isFolder && folderMark) label += L'\\';
  return label;
}

// A file's size as the host writes it with the chosen size format: plain
// bytes with thousands separators, or scaled by the unit with its suffix.
std::wstring HostFileSizeText(std::uint64_t size, const StandinOptions& options) {
  if (options.sizeUnit == 0) return WithThousandsSeparators(std::to_wstring(size));
  static const wchar_t* const kSuffixes[] = {L"", L"KB", L"MB", L"GB", L"TB", L"PB", L"EB"};
  const std::uint64_t base = static_cast<std::uint64_t>(options.sizeUnit);
  if (size <= base) return std::to_wstring(size);
  std::uint64_t whole = size;
  double scaled = static_cast<double>(size);
  int steps = 0;
  do {
    whole /= base;
    scaled /= static_cast<double>(base);
    ++steps;
  } while (!(options.kbOnly && steps == 1) && whole > base && steps < 6);
  wchar_t text[64];
  std::swprintf(text, 64, options.twoDecimals ? L"%.2f%ls" : L"%.0f%ls", scaled, kSuffixes[steps]);
  return text;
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
