/*
 * Sets up a host-like test run for one host generation: registry settings, a list window with
 * three columns, and a folder whose path is kept in ANSI form. Rows go into the list with one
 * repaint, are read back cell by cell, and a call record is built from the folder path and the
 * selected names. Valid() is true only if every setup step succeeded.
 */
#include "tests/support/command_run.h"

#include <gtest/gtest.h>

#include "tools/host_model/host_list.h"

// Generation 5 gets ViewMode 5 and every other generation 4; generation 2 then gets the size-unit
// values, all others the sort values.
std::vector<HostRegistryValue> DefaultHostSettings(HostGeneration generation) {
  std::vector<HostRegistryValue> values = {
      DwordValue("ViewMode", generation == 5 ? 5 : 4),
      DwordValue("CLVCount", 3),
      DwordValue("CLVI1", 1),
      DwordValue("CLVI2", 2),
      DwordValue("FolderMark", 0),
      DwordValue("FileListUpLow", 0),
  };
  if (generation == 2) {
    values.push_back(DwordValue("s_nSizeUnit", 1));
    values.push_back(DwordValue("s_bSizeUnit", 0));
    values.push_back(DwordValue("UseKBOnly", 0));
    values.push_back(DwordValue("UsePtSize", 0));
  } else {
    values.push_back(DwordValue("VIEW", 0));
    values.push_back(DwordValue("SortOrder", 0));
    values.push_back(DwordValue("SortType", 0));
    values.push_back(DwordValue("PriorityFolder", 1));
  }
  return values;
}

// Defaults are written before the given settings, so a given value of the same name is written
// after them; with no key path the settings count as written.
CommandRun::CommandRun(HostGeneration generation, const std::vector<HostRegistryValue>& settings)
    : windows(generation), registry(generation) {
  // A generation without a key (a window of no host) has no settings to write.
  settingsWritten_ = !registry.KeyPath() || (registry.Write(DefaultHostSettings(generation)) &&
                                             (settings.empty() || registry.Write(settings)));
  const wchar_t* titles[] = {L"名前", L"サイズ", L"内容"};
  for (int column = 0; column < 3; ++column) {
    InsertListColumn(windows.List(), column, titles[column], 150);
  }
  const std::wstring path = folder.Path();
  // Drops the last character of Path(), while RecordFor joins names straight onto the full Path();
  // Valid() rejects an empty result.
  folderPathAnsi_ = ToAnsi(path.substr(0, path.size() - 1));
}

bool CommandRun::Valid() const {
  return windows.Valid() && registry.Valid() && settingsWritten_ && folder.Valid() &&
         !folderPathAnsi_.empty();
}

void CommandRun::AddRows(const std::vector<ListRowCells>& rows) {
  HWND list = windows.List();
  // As the host fills its list: one repaint for all the rows, not one each.
  ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  for (const ListRowCells& row : rows) {
    // nextParam_ keeps counting across calls, so rows from separate AddRows calls still get
    // distinct params.
    const int index = AppendListRow(list, row[0], nextParam_++);
    for (int column = 1; column < 3; ++column) SetListCellText(list, index, column, row[column]);
  }
  ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

HostCallRecord CommandRun::Record(const std::vector<std::wstring>& selectedNames) {
  return RecordFor(folderPathAnsi_, selectedNames);
}

HostCallRecord CommandRun::RecordFor(const std::string& folderPathAnsi,
                                     const std::vector<std::wstring>& selectedNames) {
  std::vector<std::string> selectedPaths;
  for (const std::wstring& name : selectedNames) {
    selectedPaths.push_back(ToAnsi(folder.Path() + name));
  }
  // If any selected path does not fit, the test fails and the record is rebuilt with no selection
  // rather than left half set.
  if (!call_.Set(windows.Host(), windows.WholeFolder(), windows.List(), folderPathAnsi,
                 selectedPaths)) {
    ADD_FAILURE() << "CommandRun: a selected path does not fit its slot";
    call_.Set(windows.Host(), windows.WholeFolder(), windows.List(), folderPathAnsi, {});
  }
  return call_.Record();
}

std::vector<ListRowCells> CommandRun::Rows() const {
  std::vector<ListRowCells> rows;
  HWND list = windows.List();
  const int count = ListRowCount(list);
  for (int row = 0; row < count; ++row) {
    ListRowCells cells;
    for (int column = 0; column < 3; ++column) cells[column] = ListCellText(list, row, column);
    rows.push_back(cells);
  }
  return rows;
}

bool CommandRun::Focus(HWND window) {
  // A null window means the whole-folder window; the host is activated first, and the result says
  // whether focus really landed.
  HWND target = window ? window : windows.WholeFolder();
  SetActiveWindow(windows.Host());
  SetFocus(target);
  return GetFocus() == target;
}

std::string CommandRun::FolderPathAnsi() const { return folderPathAnsi_; }
