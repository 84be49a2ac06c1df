// Everything one run of the command through the real DLL needs: the host's
// windows with a report list of name, size and count columns, the host's
// settings key, a real folder, and the call record that points at them.
#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <vector>

#include "plugin/host_call_record.h"
#include "tests/support/temp_folder.h"
#include "tools/host_model/host_call.h"
#include "tools/host_model/host_settings_key.h"
#include "tools/host_model/host_windows.h"
#include "tools/host_model/text_conversion.h"

// The settings a host of the generation keeps for a list of name (column 0),
// size (1) and count (2), in the detail view the generation needs, sizes as
// plain byte counts, names as on disk, no folder mark, sorted by name.
std::vector<HostRegistryValue> DefaultHostSettings(HostGeneration generation);

// One row as the list shows it: label, size cell, count cell.
using ListRowCells = std::array<std::wstring, 3>;

class CommandRun {
 public:
  // Makes the windows, writes DefaultHostSettings and then `settings` over
  // them, and makes an empty folder.
  explicit CommandRun(HostGeneration generation,
                      const std::vector<HostRegistryValue>& settings = {});

  // False when any of it could not be made, a setting not written included.
  bool Valid() const;

  HostWindows windows;
  HostSettingsKey registry;
  TempFolder folder;

  // Appends rows as the host shows them: label and size cell, lParam 1, 2, ...
  // in order of addition.
  void AddRows(const std::vector<ListRowCells>& rows);

  // The record of a call on the folder: the given item names of the folder
  // as selected paths (ANSI), the folder's path without its final backslash.
  // The record points into this object and holds until the next record. A
  // path too long for its slot fails the test and leaves the slots empty.
  HostCallRecord Record(const std::vector<std::wstring>& selectedNames = {});
  // The same with the folder path given as it is.
  HostCallRecord RecordFor(const std::string& folderPathAnsi,
                           const std::vector<std::wstring>& selectedNames = {});

  // The whole list, row by row in list order.
  std::vector<ListRowCells> Rows() const;

  // Puts the keyboard focus on a window of the host (the whole-folder window
  // by default).
  bool Focus(HWND window = nullptr);

  // The folder's path (no final backslash) as the host would pass it.
  std::string FolderPathAnsi() const;

 private:
  bool settingsWritten_ = false;
  HostCall call_;
  std::string folderPathAnsi_;  // the folder's own path
  LPARAM nextParam_ = 1;
};
