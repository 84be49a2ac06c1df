// The rows of the host's file list: the folder's items as the host shows
// them, in the host's order.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/host_standin/standin_options.h"

struct HostRow {
  std::wstring fileName;  // as the listing gives it
  std::wstring label;     // as the list shows it: letter case and folder mark applied
  bool isFolder = false;
  std::uint64_t size = 0;  // files only
  std::wstring sizeText;   // what the host writes into a file's size cell; empty for folders
  LPARAM param = 0;        // unique per row
};

// Lists the folder (full path, with or without a final backslash) into rows
// labelled and with file sizes written as the host writes them, ordered as
// the host orders them: folders first when foldersFirst is set, then by
// name, or by file size when sorting by size, in the chosen order. Returns
// false when the folder cannot be listed.
bool ListHostRows(const std::wstring& folder, const StandinOptions& options,
                  std::vector<HostRow>* rows);
