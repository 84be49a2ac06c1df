#include "tests/plugin/command_random_runs/host_drawing.h"

#include "tests/plugin/command_random_runs/host_look.h"
#include "tests/plugin/command_random_runs/label_case.h"
#include "tests/plugin/command_random_runs/run_aim.h"

namespace {

const std::vector<std::wstring> kLabelsOfNothing = {L"ghost", L"memo.old", L"古いフォルダ", L"zz"};

// A value stored as one of these, or, in percent of the draws, not at all.
long long StoredOrNot(SeededDraw& draw, int percentNotStored,
                      const std::vector<long long>& values) {
  return draw.Percent(percentNotStored) ? kNotStored : draw.Pick(values);
}

void DrawStored(SeededDraw& draw, std::uint32_t aims, DrawnHost& host) {
  DrawnStored& stored = host.stored;
  const bool nothing = Aims(aims, kAimStoredNothing);
  const int notStored = nothing ? 100 : 8;
  stored.viewMode = NeededView(host.generation);
  if ((Aims(aims, kAimRefused) && draw.Percent(50)) || draw.Percent(2)) {
    stored.viewMode = draw.Pick(std::vector<long long>{0, 3, 6, 9 - NeededView(host.generation)});
  } else if (draw.Percent(5) || nothing) {
    stored.viewMode = kNotStored;
  }
  stored.folderMark = StoredOrNot(draw, nothing ? 100 : 4, {0, 0, 1, 5});
  if (host.generation == 2) {
    stored.letterCase = StoredOrNot(draw, nothing ? 100 : 4, {0, 0, 1, 2});
    stored.sizeUnit = StoredOrNot(draw, notStored, {0, 0, 1, 2});
    stored.unitsOn = StoredOrNot(draw, notStored, {0, 1, 1});
    stored.kbOnly = StoredOrNot(draw, notStored, {0, 0, 1});
    stored.twoDecimals = StoredOrNot(draw, notStored, {0, 1});
    return;
  }
  stored.letterCase = StoredOrNot(draw, nothing ? 100 : 4, {0, 0, 0, 1, 2, 3});
  stored.view = StoredOrNot(draw, notStored, {0, 1, 2, 3, 4, 5, 6, 7, 1, 5, 7});
  const bool sort = Aims(aims, kAimSort) || draw.Percent(45);
  // Aimed at the sort, the sort is stored whatever else is not.
  stored.sortType = sort && (!nothing || Aims(aims, kAimSort)) ? 2
                    : nothing                                  ? kNotStored
                              : StoredOrNot(draw, notStored, {0, 1});
  stored.sortOrder = StoredOrNot(draw, notStored, {0, 1, 1});
  stored.priorityFolder = StoredOrNot(draw, notStored, {0, 1, 3});
}

void DrawColumns(SeededDraw& draw, DrawnHost& host) {
  switch (draw.Below(4)) {
    case 0: host.sizeColumn = 1, host.countColumn = 2; break;
    case 1: host.sizeColumn = 2, host.countColumn = 1; break;
    case 2: host.sizeColumn = 1, host.countColumn = -1; break;
    default: host.sizeColumn = 1, host.countColumn = 2, host.countByCode6 = true; break;
  }
}

std::wstring FolderCell(SeededDraw& draw) {
  return draw.Pick(std::vector<std::wstring>{L"", L"-", L"<DIR>", L"<12>"});
}

void DrawRows(SeededDraw& draw, const DrawnTree& tree, DrawnHost& host) {
  const HostLook look = LookOf(host);
  for (int top : tree.top) {
    const DrawnItem& item = tree.items[top];
    if (item.dangling) continue;  // the platform lists no link to nothing (tree_on_disk.h)
    const std::wstring name = DisplayNameOf(look, item);
    const int kind = draw.Below(100);
    if (kind < 10) continue;  // the host shows no row for it
    DrawnRow row;
    row.label = kind < 18 ? CaseVariant(draw, name) : name;
    row.cells[0] = item.folder ? FolderCell(draw) : HostSizeText(item.bytes, look.sizes);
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

bool NameOnDisk(const DrawnTree& tree, const std::wstring& name) {
  for (int top : tree.top) {
    if (tree.items[top].name == name) return true;
  }
  return false;
}

// Paths that name no item as it stands: items gone since the host listed
// them (the host still shows their rows), and names in another letter case.
void DrawStaleSelection(SeededDraw& draw, const DrawnTree& tree, DrawnHost& host) {
  const int gone = draw.Between(1, 2);
  for (int i = 0; i < gone; ++i) {
    const std::wstring name =
        draw.Pick(std::vector<std::wstring>{L"gone.txt", L"消えた", L"was-here"});
    if (NameOnDisk(tree, name)) continue;
    host.selectedOther.push_back(name);
    host.rows.push_back({name, {L"", L"-"}});
  }
  for (int top : tree.top) {
    if (tree.items[top].dangling || !draw.Percent(40)) continue;
    const std::wstring variant = CaseVariant(draw, tree.items[top].name);
    if (variant != tree.items[top].name && !NameOnDisk(tree, variant)) {
      host.selectedOther.push_back(variant);
    }
  }
}

void DrawCall(SeededDraw& draw, std::uint32_t aims, const DrawnTree& tree, DrawnHost& host) {
  host.window = draw.Percent(60)   ? DrawnHostWindow::kTopLevel
                : draw.Percent(50) ? DrawnHostWindow::kList
                                   : DrawnHostWindow::kPane;
  host.disabledBefore = draw.Percent(15) && !Aims(aims, kAimNetwork);
  const bool stale =
      (Aims(aims, kAimStaleSelection) || draw.Percent(4)) && !Aims(aims, kAimNetwork);
  // A disabled window's children cannot hold the focus: a disabled host
  // names a selection.
  host.targets = !host.disabledBefore && !stale && (draw.Percent(50) || Aims(aims, kAimNetwork))
                     ? DrawnTargets::kWholeFolder
                     : DrawnTargets::kSelection;
  if (host.targets == DrawnTargets::kSelection) {
    const int kind = draw.Below(100);
    // Mostly some of everything; now and then the files alone, or nothing;
    // a stale selection now and then of nothing that is there.
    const bool noneThere = stale && draw.Percent(40);
    for (int top : tree.top) {
      if (tree.items[top].dangling || noneThere) continue;
      const bool file = !tree.items[top].folder;
      const bool chosen = kind < 88 ? draw.Percent(55) : (kind < 96 ? file : false);
      if (chosen) host.selected.push_back(top);
    }
    if (stale) DrawStaleSelection(draw, tree, host);
  }
  host.clock = static_cast<DrawnClock>(
      draw.Pick(std::vector<int>{0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3}));
  // Thousands of rows with a poll before each: a clock that makes every
  // poll pump would take a pump of the host's for each.
  if (Aims(aims, kAimLarge) && host.clock == DrawnClock::kDialogAtSecondPoll) {
    host.clock = DrawnClock::kFourTimes;
  }
  host.workers = draw.Pick(std::vector<int>{-1, 0, 1, 2, 2, 3, 8});
  if (Aims(aims, kAimLarge)) host.workers = draw.Pick(std::vector<int>{-1, 2, 3, 8});
  if (Aims(aims, kAimNetwork)) host.workers = -1;
  if (Aims(aims, kAimHostThread)) host.workers = 0;
}

}  // namespace

void DrawHost(SeededDraw& draw, std::uint32_t aims, const DrawnTree& tree, DrawnHost& host) {
  host.generation = draw.Pick(std::vector<int>{2, 4, 5});
  if (Aims(aims, kAimSort) && host.generation == 2)
    host.generation = draw.Pick(std::vector<int>{4, 5});
  DrawStored(draw, aims, host);
  DrawColumns(draw, host);
  DrawRows(draw, tree, host);
  DrawCall(draw, aims, tree, host);
}
