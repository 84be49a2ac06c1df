/*
 * Reads the host list's cells back after the run and lays them out as text. ReadHostList takes
 * each row's name, size and count cells through the host-list helpers. FormatHostList then pads
 * those cells into columns whose widths come from DisplayWidth.
 */
#include "tools/host_standin/list_printer.h"

#include <algorithm>

#include "tools/host_model/host_list.h"
#include "tools/host_standin/console_output.h"

namespace {

std::wstring PadTo(const std::wstring& text, int width) {
  // Pads by display width rather than character count; text already at or past width gets no
  // padding.
  return text + std::wstring(static_cast<size_t>(std::max(0, width - DisplayWidth(text))), L' ');
}

}  // namespace

std::vector<PrintedRow> ReadHostList(HWND list, const ListColumns& columns) {
  std::vector<PrintedRow> rows;
  const int count = ListRowCount(list);
  for (int row = 0; row < count; ++row) {
    rows.push_back({ListCellText(list, row, 0), ListCellText(list, row, columns.sizeColumn),
                    ListCellText(list, row, columns.countColumn)});
  }
  return rows;
}

std::wstring FormatHostList(const std::vector<PrintedRow>& rows, const ListColumns& columns) {
  int labelWidth = DisplayWidth(L"Name");
  int sizeWidth = DisplayWidth(L"Size");
  for (const PrintedRow& row : rows) {
    labelWidth = std::max(labelWidth, DisplayWidth(row.label));
    sizeWidth = std::max(sizeWidth, DisplayWidth(row.sizeCell));
  }
  // A count column of -1 means there is none, so the Count header and the count cells are left
  // out.
  const bool hasCount = columns.countColumn >= 0;
  auto line = [&](const std::wstring& label, const std::wstring& size, const std::wstring& count) {
    std::wstring text = PadTo(label, labelWidth) + L"  ";
    // Sizes line up on the right, as in the host's size column.
    text += std::wstring(static_cast<size_t>(sizeWidth - DisplayWidth(size)), L' ') + size;
    if (hasCount) text += L"  " + count;
    while (!text.empty() && text.back() == L' ') text.pop_back();
    return text + L"\n";
  };
  std::wstring text = line(L"Name", L"Size", L"Count");
  for (const PrintedRow& row : rows) text += line(row.label, row.sizeCell, row.countCell);
  return text;
}
