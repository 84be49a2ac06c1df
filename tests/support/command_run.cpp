#include "tests/support/command_run.h"

#include <commctrl.h>

#include "plugin/host_call_record.h"

std::string ToAnsi(const std::wstring& text) {
  const int length =
      WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string ansi(static_cast<size_t>(length > 0 ? length : 1), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, &ansi[0], length, nullptr, nullptr);
  ansi.pop_back();
  return ansi;
}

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

CommandRun::CommandRun(HostGeneration generation,
                       const std::vector<HostRegistryValue>& settings)
    : windows(generation), registry(generation) {
  registry.Write(DefaultHostSettings(generation));
  if (!settings.empty()) registry.Write(settings);
  const wchar_t* titles[] = {L"名前", L"サイズ", L"内容"};
  for (int i = 0; i < 3; ++i) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.cx = 150;
    column.pszText = const_cast<wchar_t*>(titles[i]);
    column.iSubItem = i;
    SendMessageW(windows.List(), LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
  const std::wstring path = folder.Path();
  folderPathAnsi_ = ToAnsi(path.substr(0, path.size() - 1));
}

bool CommandRun::Valid() const {
  return windows.Valid() && registry.Valid() && folder.Valid() && !folderPathAnsi_.empty();
}

void CommandRun::AddRows(const std::vector<ListRowCells>& rows) {
  HWND list = windows.List();
  for (const ListRowCells& row : rows) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = const_cast<wchar_t*>(row[0].c_str());
    item.lParam = nextParam_++;
    const int index =
        static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    for (int column = 1; column < 3; ++column) {
      LVITEMW cell{};
      cell.iSubItem = column;
      cell.pszText = const_cast<wchar_t*>(row[column].c_str());
      SendMessageW(list, LVM_SETITEMTEXTW, index, reinterpret_cast<LPARAM>(&cell));
    }
  }
}

HostCallRecord CommandRun::Record(const std::vector<std::wstring>& selectedNames) {
  return RecordFor(folderPathAnsi_, selectedNames);
}

HostCallRecord CommandRun::RecordFor(const std::string& folderPathAnsi,
                                     const std::vector<std::wstring>& selectedNames) {
  recordFolderPath_ = folderPathAnsi;
  slots_.assign(selectedNames.size() * kSelectedPathSlotBytes, '\0');
  for (size_t i = 0; i < selectedNames.size(); ++i) {
    const std::string path = ToAnsi(folder.Path() + selectedNames[i]);
    path.copy(&slots_[i * kSelectedPathSlotBytes], kSelectedPathSlotBytes - 1);
  }
  return HostCallRecord{windows.Host(), windows.WholeFolder(), windows.List(),
                        slots_.empty() ? nullptr : slots_.data(),
                        static_cast<std::int32_t>(selectedNames.size()), recordFolderPath_.c_str()};
}

std::vector<ListRowCells> CommandRun::Rows() const {
  std::vector<ListRowCells> rows;
  HWND list = windows.List();
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    ListRowCells cells;
    for (int column = 0; column < 3; ++column) {
      wchar_t text[1024] = {};
      LVITEMW item{};
      item.iSubItem = column;
      item.pszText = text;
      item.cchTextMax = 1024;
      SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
      cells[column] = text;
    }
    rows.push_back(cells);
  }
  return rows;
}

bool CommandRun::Focus(HWND window) {
  HWND target = window ? window : windows.WholeFolder();
  SetActiveWindow(windows.Host());
  SetFocus(target);
  return GetFocus() == target;
}

std::string CommandRun::FolderPathAnsi() const { return folderPathAnsi_; }
