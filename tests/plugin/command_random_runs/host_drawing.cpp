#include "tests/plugin/command_random_runs/host_drawing.h"

#include "tests/plugin/command_random_runs/label_case.h"

namespace {

const std::vector<std::wstring> kLabelsOfNothing = {L"ghost", L"memo.old", L"古いフォルダ", L"zz"};

void DrawSettings(SeededDraw& draw, DrawnHost& host) {
  host.generation = draw.Pick(std::vector<int>{2, 4, 5});
  DrawnSizeFormat& format = host.format;
  if (draw.Percent(10)) {
    // No size value stored: units of 1024 with two decimals.
    format = DrawnSizeFormat{1024, true, false, true, true};
  } else {
    format.unitBase = host.generation == 2 && draw.Percent(50) ? 1000 : 1024;
    format.scaled = draw.Percent(70);
    format.kbOnly = format.scaled && draw.Percent(25);
    format.twoDecimals = format.scaled && draw.Percent(60);
  }
  switch (draw.Below(4)) {
    case 0: host.sizeColumn = 1, host.countColumn = 2; break;
    case 1: host.sizeColumn = 2, host.countColumn = 1; break;
    case 2: host.sizeColumn = 1, host.countColumn = -1; break;
    default: host.sizeColumn = 1, host.countColumn = 2, host.countByCode6 = true; break;
  }
  host.folderMark = draw.Percent(30);
  host.letterCase = draw.Percent(60) ? 0 : (host.generation == 2 ? 1 : draw.Between(1, 2));
  // Generation 2 keeps no sort settings.
  if (host.generation != 2) {
    host.sortBySize = draw.Percent(50);
    host.ascending = draw.Percent(50);
    host.priorityFolder = draw.Percent(50);
  }
}

std::wstring FolderCell(SeededDraw& draw) {
  return draw.Pick(std::vector<std::wstring>{L"", L"-", L"<DIR>", L"<12>"});
}

void DrawRows(SeededDraw& draw, const DrawnTree& tree, DrawnHost& host) {
  for (int top : tree.top) {
    const DrawnItem& item = tree.items[top];
    const std::wstring name = DisplayNameOf(host, item);
    const int kind = draw.Below(100);
    if (kind < 10) continue;  // the host shows no row for it
    DrawnRow row;
    row.label = kind < 18 ? CaseVariant(draw, name) : name;
    row.cells[0] = item.folder ? FolderCell(draw) : std::to_wstring(item.bytes);
    row.cells[1] = draw.Percent(50) ? L"" : L"-";
    if (host.sizeColumn == 2) std::swap(row.cells[0], row.cells[1]);
    host.rows.push_back(row);
    if (draw.Percent(4)) host.rows.push_back(row);  // the same label twice
  }
  const int nothing = draw.Below(3);
  for (int i = 0; i < nothing; ++i) {
    host.rows.push_back({draw.Pick(kLabelsOfNothing), {L"", L"-"}});
  }
  draw.Shuffle(host.rows);
}

void DrawCall(SeededDraw& draw, const DrawnTree& tree, DrawnHost& host) {
  host.window = draw.Percent(60)   ? DrawnHostWindow::kTopLevel
                : draw.Percent(50) ? DrawnHostWindow::kList
                                   : DrawnHostWindow::kPane;
  host.disabledBefore = draw.Percent(15);
  // A disabled window's children cannot hold the focus: a disabled host
  // names a selection.
  host.targets = !host.disabledBefore && draw.Percent(50) ? DrawnTargets::kWholeFolder
                                                          : DrawnTargets::kSelection;
  if (host.targets == DrawnTargets::kSelection) {
    const int kind = draw.Below(100);
    for (int top : tree.top) {
      const bool file = !tree.items[top].folder;
      // Mostly some of everything; now and then the files alone, or nothing.
      const bool chosen = kind < 88 ? draw.Percent(55) : (kind < 96 ? file : false);
      if (chosen) host.selected.push_back(top);
    }
  }
  host.clock = static_cast<DrawnClock>(
      draw.Pick(std::vector<int>{0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3}));
  host.workers = draw.Pick(std::vector<int>{-1, 0, 1, 2, 2, 3, 8});
}

}  // namespace

void DrawHost(SeededDraw& draw, const DrawnTree& tree, DrawnHost& host) {
  DrawSettings(draw, host);
  DrawRows(draw, tree, host);
  DrawCall(draw, tree, host);
}
