#include "tests/plugin/command_random_runs/tree_drawing.h"

#include <algorithm>
#include <set>

#include "tests/plugin/command_random_runs/label_case.h"
#include "tests/plugin/command_random_runs/run_aim.h"

namespace {

// Part of every path of the long chain: with five of them a path passes
// 260 characters wherever the host's folder is.
constexpr wchar_t kLongName[] = L"long-folder-name-for-a-path-past-two-hundred-and-sixty-chars";
constexpr int kDeepest = 3;  // levels of folders below a top-level one

const std::vector<std::wstring> kFolderNames = {L"a",   L"b",       L"data",      L"docs",
                                                L"src", L"music",   L"photos",    L"2024",
                                                L"x",   L"Reports", L"old-stuff", L"a b"};
const std::vector<std::wstring> kFileNames = {L"f.txt",    L"readme.md", L"setup.exe", L"memo",
                                              L"data.bin", L"Zero",      L"NOTES.TXT"};
const std::vector<std::wstring> kJapaneseNames = {
    L"日本語", L"資料", L"写真", L"フォルダ", L"データ", L"新しいフォルダ", L"画像.png"};
// Names of letters with case from other alphabets than ASCII (label_case.h).
const std::vector<std::wstring> kOtherAlphabetNames = {L"ΩΔΛ-x", L"Дж Ф",    L"Ｄａｔａ",
                                                       L"ＴＡ",  L"ωδλ.txt", L"фото"};

bool NameTaken(const DrawnTree& tree, int parent, const std::wstring& name) {
  for (int sibling : ChildrenOf(tree, parent)) {
    if (tree.items[sibling].name == name) return true;
  }
  return false;
}

bool HasCasedLetter(const std::wstring& name) {
  return std::any_of(name.begin(), name.end(),
                     [](wchar_t unit) {
                       return (unit >= L'a' && unit <= L'z') || (unit >= L'A' && unit <= L'Z');
                     }) ||
         HasOtherCasedLetter(name);
}

struct TreeDraw {
  SeededDraw& draw;
  std::uint32_t aims;
  DrawnTree& tree;
};

std::wstring DrawName(TreeDraw& t, int parent, bool folder) {
  SeededDraw& draw = t.draw;
  DrawnTree& tree = t.tree;
  const int otherAlphabets = Aims(t.aims, kAimOtherAlphabets) ? 25 : 3;
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int kind = draw.Below(100);
    std::wstring name;
    if (kind < otherAlphabets) {
      name = draw.Pick(kOtherAlphabetNames);
    } else if (kind < 75) {
      name = draw.Pick(folder ? kFolderNames : kFileNames);
    } else if (kind < 87) {
      name = draw.Pick(kJapaneseNames);
    } else if (kind < 93) {
      name = draw.Pick(kFolderNames) + (draw.Percent(60) ? L"." : L" ");
    } else if (kind < 95) {
      name = L"...";
    } else {
      // A name beside a sibling's that differs from it only in letter case.
      std::vector<int> cased;
      for (int sibling : ChildrenOf(tree, parent)) {
        const DrawnItem& item = tree.items[sibling];
        if (item.linkTo == -1 && !item.dangling && HasCasedLetter(item.name)) {
          cased.push_back(sibling);
        }
      }
      if (cased.empty()) continue;
      name = CaseVariant(draw, tree.items[draw.Pick(cased)].name);
      if (!NameTaken(tree, parent, name)) tree.linuxSide = true;
    }
    if (!NameTaken(tree, parent, name)) return name;
  }
  std::wstring name = folder ? L"folder" : L"file";
  for (int number = 1; NameTaken(tree, parent, name); ++number) {
    name = (folder ? L"folder" : L"file") + std::to_wstring(number);
  }
  return name;
}

std::uint64_t DrawFileSize(SeededDraw& draw) {
  const int kind = draw.Below(100);
  if (kind < 25) return 0;
  if (kind < 60) return static_cast<std::uint64_t>(draw.Between(1, 999));
  if (kind < 75) {
    // At the edges of the units: the same text or the next in either base.
    static const std::vector<std::uint64_t> edges = {1000, 1001, 1023, 1024,    1025,
                                                     1152, 1536, 2560, 1048575, 1048576};
    return draw.Pick(edges);
  }
  if (kind < 85) return static_cast<std::uint64_t>(draw.Between(1000, 200000));
  if (kind < 95) {
    // Sparse files of megabytes and gigabytes, past 32 bits.
    static const std::vector<std::uint64_t> large = {1049088,    1073741824,       1234567890,
                                                     5368709120, (1ull << 32) + 5, 3000000000};
    return draw.Pick(large);
  }
  static const std::vector<std::uint64_t> huge = {1000000000000, 999999999999, 1099511627776};
  return draw.Pick(huge);
}

int AddItem(DrawnTree& tree, int parent, std::wstring name, bool folder, std::uint64_t bytes) {
  DrawnItem item;
  item.name = std::move(name);
  item.parent = parent;
  item.folder = folder;
  item.bytes = bytes;
  tree.items.push_back(std::move(item));
  const int index = static_cast<int>(tree.items.size()) - 1;
  (parent == -1 ? tree.top : tree.items[parent].children).push_back(index);
  return index;
}

void DrawFolderContents(TreeDraw& t, int folder, int depth) {
  SeededDraw& draw = t.draw;
  const int files = draw.Below(4);
  for (int i = 0; i < files; ++i) {
    AddItem(t.tree, folder, DrawName(t, folder, false), false, DrawFileSize(draw));
  }
  if (depth >= kDeepest) return;
  const int folders = draw.Below(depth == 0 ? 4 : 3 - depth / 2);
  for (int i = 0; i < folders; ++i) {
    const int sub = AddItem(t.tree, folder, DrawName(t, folder, true), true, 0);
    DrawFolderContents(t, sub, depth + 1);
  }
}

// Folders, links excluded.
std::vector<int> Folders(const DrawnTree& tree, int lowestDepth) {
  std::vector<int> folders;
  for (size_t i = 0; i < tree.items.size(); ++i) {
    const DrawnItem& item = tree.items[i];
    if (item.folder && item.linkTo == -1 && DepthOf(tree, static_cast<int>(i)) >= lowestDepth) {
      folders.push_back(static_cast<int>(i));
    }
  }
  return folders;
}

int AncestorAbove(const DrawnTree& tree, int item, int levels) {
  for (int i = 0; i < levels; ++i) item = tree.items[item].parent;
  return item;
}

std::wstring FreeName(const DrawnTree& tree, int folder, std::wstring name) {
  while (NameTaken(tree, folder, name)) name += L"2";
  return name;
}

// A link inside a folder: back to that folder or one above it (a loop), or
// to another top-level folder.
void DrawLink(SeededDraw& draw, DrawnTree& tree) {
  const std::vector<int> folders = Folders(tree, 0);
  const int folder = draw.Pick(folders);
  int target = AncestorAbove(tree, folder, draw.Below(DepthOf(tree, folder) + 1));
  if (tree.top.size() > 1 && draw.Percent(40)) {
    std::vector<int> others;
    for (int top : tree.top) {
      if (tree.items[top].folder && top != TopOf(tree, folder)) others.push_back(top);
    }
    if (!others.empty()) target = draw.Pick(others);
  }
  const std::wstring name = FreeName(
      tree, folder, draw.Pick(std::vector<std::wstring>{L"loop", L"up", L"link", L"リンク"}));
  const int link = AddItem(tree, folder, name, true, 0);
  tree.items[link].linkTo = target;
  tree.linuxSide = true;
}

// A link to nothing, at the top or in a folder.
void DrawDanglingLink(SeededDraw& draw, DrawnTree& tree) {
  std::vector<int> folders = Folders(tree, 0);
  folders.push_back(-1);
  const int folder = draw.Pick(folders);
  const int link = AddItem(tree, folder, FreeName(tree, folder, L"gone-link"), false, 0);
  tree.items[link].dangling = true;
  tree.linuxSide = true;
}

// The links to other top-level folders in the walk of top, in walk order,
// each once; a link that makes a second way to a folder within the walk is
// made a loop to its own folder instead.
void UntieRacingLinks(DrawnTree& tree) {
  for (int top : tree.top) {
    if (!tree.items[top].folder || tree.items[top].linkTo != -1) continue;
    std::set<int> reached = {top};
    std::vector<int> stack = {top};
    while (!stack.empty()) {
      const int folder = stack.back();
      stack.pop_back();
      for (int child : tree.items[folder].children) {
        DrawnItem& item = tree.items[child];
        if (!item.folder) continue;
        if (item.linkTo == -1) {
          stack.push_back(child);
          continue;
        }
        // A loop to a folder above it in the tree is seen in every walk
        // before the link is.
        if (item.linkTo == top || Holds(tree, item.linkTo, folder)) continue;
        if (!reached.insert(item.linkTo).second) {
          item.linkTo = folder;
          continue;
        }
        stack.push_back(item.linkTo);
      }
    }
  }
}

void DrawOrdinaryTree(TreeDraw& t) {
  SeededDraw& draw = t.draw;
  DrawnTree& tree = t.tree;
  const int folders = draw.Between(1, 5);
  const int files = draw.Below(4);
  for (int i = 0; i < folders; ++i) {
    const int top = AddItem(tree, -1, DrawName(t, -1, true), true, 0);
    DrawFolderContents(t, top, 0);
  }
  for (int i = 0; i < files; ++i) {
    AddItem(tree, -1, DrawName(t, -1, false), false, DrawFileSize(draw));
  }
  if (draw.Percent(15)) {
    const std::vector<int> tops = Folders(tree, 0);
    int folder = draw.Pick(tops);
    while (tree.items[folder].parent != -1) folder = tree.items[folder].parent;
    for (int level = 0; level < 5; ++level) folder = AddItem(tree, folder, kLongName, true, 0);
    AddItem(tree, folder, L"end.bin", false, DrawFileSize(draw));
  }
}

// Hundreds to thousands of top-level folders, most of them empty, one of
// thousands of files (the listing reads it in several batches of 64 KiB).
void DrawLargeTree(TreeDraw& t) {
  SeededDraw& draw = t.draw;
  DrawnTree& tree = t.tree;
  tree.linuxSide = true;
  const int folders = draw.Between(300, 1200);
  const int big = draw.Below(folders);
  for (int i = 0; i < folders; ++i) {
    wchar_t name[32];
    swprintf(name, 32, L"d%05d", i);
    const int top = AddItem(tree, -1, name, true, 0);
    if (i == big) {
      const int files = draw.Between(1500, 2500);
      for (int f = 0; f < files; ++f) {
        wchar_t file[64];
        swprintf(file, 64, L"file-%05d-with-a-name-long-enough-to-fill-batches.bin", f);
        AddItem(tree, top, file, false, draw.Pick(std::vector<std::uint64_t>{0, 1, 1000, 4096}));
      }
    } else if (draw.Percent(10)) {
      AddItem(tree, top, L"f.bin", false, DrawFileSize(draw));
    } else if (draw.Percent(5)) {
      DrawFolderContents(t, top, 1);
    }
  }
  const int files = draw.Between(0, 50);
  for (int i = 0; i < files; ++i) {
    wchar_t name[32];
    swprintf(name, 32, L"top-%03d.txt", i);
    AddItem(tree, -1, name, false, DrawFileSize(draw));
  }
}

// Files of exabytes on the memory file system, no more than one of 2^62
// bytes or more in a folder (a folder's own sum stays below 2^64 - 1):
// targets of every unit up to EB, one that sums to 2^64 - 2 exactly, and
// one whose sum passes 2^64 (its sum fails).
void DrawHugeTree(TreeDraw& t) {
  SeededDraw& draw = t.draw;
  DrawnTree& tree = t.tree;
  tree.linuxSide = true;
  tree.root = DrawnRoot::kMemory;
  const std::uint64_t kUnits[] = {1025ull << 30,          1025ull << 40,         1025ull << 50,
                                  1001000000000000000ull, 999999999999999999ull, 1ull << 60};
  // Exactly 2^64 - 2: the largest sum that is not the failed one.
  const int exact = AddItem(tree, -1, L"exact", true, 0);
  AddItem(tree, exact, L"half.bin", false, kLargestSparseFile);
  const int other = AddItem(tree, exact, L"other half", true, 0);
  AddItem(tree, other, L"half.bin", false, kLargestSparseFile);
  // Past 2^64: three folders of nearly 2^63 each.
  const int past = AddItem(tree, -1, L"past", true, 0);
  for (int i = 0; i < 3; ++i) {
    const int sub = AddItem(tree, past, L"part" + std::to_wstring(i), true, 0);
    AddItem(tree, sub, L"big.bin", false, kLargestSparseFile - static_cast<std::uint64_t>(i));
  }
  const int units = draw.Between(2, 4);
  for (int i = 0; i < units; ++i) {
    const int folder = AddItem(tree, -1, DrawName(t, -1, true), true, 0);
    AddItem(tree, folder, L"u.bin", false,
            draw.Pick(std::vector<std::uint64_t>(std::begin(kUnits), std::end(kUnits))));
    if (draw.Percent(50)) DrawFolderContents(t, folder, 1);
  }
  const int files = draw.Between(1, 3);
  for (int i = 0; i < files; ++i) {
    AddItem(tree, -1, DrawName(t, -1, false), false,
            draw.Pick(std::vector<std::uint64_t>{kLargestSparseFile, 1ull << 62, 1025ull << 50,
                                                 1025ull << 40}));
  }
}

}  // namespace

void DrawTree(SeededDraw& draw, std::uint32_t aims, DrawnTree& tree) {
  TreeDraw t{draw, aims, tree};
  if (Aims(aims, kAimLarge)) {
    DrawLargeTree(t);
  } else if (Aims(aims, kAimHugeSums)) {
    DrawHugeTree(t);
  } else {
    DrawOrdinaryTree(t);
  }
  if (Aims(aims, kAimNetwork)) tree.root = DrawnRoot::kNetwork;
  // Room for the faults that the aims place, each in a target of its own:
  // a held folder for each of a network drive's workers and one more.
  int folders = 0;
  for (int top : tree.top) folders += tree.items[top].folder ? 1 : 0;
  const int wanted =
      Aims(aims, kAimNetwork)
          ? 10
          : (Aims(aims, kAimEveryFault | kAimFailureThenCancel | kAimCancelAtOwnOpening) ? 7 : 0);
  for (int number = 1; folders < wanted; ++number) {
    const std::wstring name = L"t" + std::to_wstring(number);
    if (NameTaken(tree, -1, name)) continue;
    const int top = AddItem(tree, -1, name, true, 0);
    AddItem(tree, AddItem(tree, top, L"sub", true, 0), L"in.bin", false, DrawFileSize(draw));
    DrawFolderContents(t, top, 1);
    ++folders;
  }
  if (Aims(aims, kAimOtherAlphabets)) {
    // A name and its twin in other letter case, at the top.
    const int folder = AddItem(tree, -1, FreeName(tree, -1, L"Ｄａｔａ"), true, 0);
    AddItem(tree, folder, L"ωδλ.txt", false, 1152);
    if (!NameTaken(tree, -1, L"ＤＡＴＡ")) {
      const int twin = AddItem(tree, -1, L"ＤＡＴＡ", true, 0);
      AddItem(tree, twin, L"Ф.bin", false, 1025);
      tree.linuxSide = true;
    }
  }
  if (Aims(aims, kAimSort)) {
    // Ties: two folders and a file of the same size, two empty folders.
    for (const wchar_t* name : {L"tie-a", L"tie-b"}) {
      if (NameTaken(tree, -1, name)) continue;
      AddItem(tree, AddItem(tree, -1, name, true, 0), L"same.bin", false, 1024);
    }
    for (const wchar_t* name : {L"empty-a", L"empty-b"}) {
      if (!NameTaken(tree, -1, name)) AddItem(tree, -1, name, true, 0);
    }
    if (!NameTaken(tree, -1, L"tie.bin")) AddItem(tree, -1, L"tie.bin", false, 1024);
  }
  if (!Aims(aims, kAimLarge) && draw.Percent(25)) {
    const int links = draw.Between(1, 2);
    for (int i = 0; i < links; ++i) DrawLink(draw, tree);
  }
  const int dangling = Aims(aims, kAimDanglingLinks) ? draw.Between(2, 3) : draw.Percent(5);
  for (int i = 0; i < dangling; ++i) DrawDanglingLink(draw, tree);
  if (!Aims(aims, kAimLarge) && draw.Percent(15)) {
    const std::vector<int> deep = Folders(tree, 1);
    if (!deep.empty()) {
      const int folder = draw.Pick(deep);
      tree.items[folder].reportsIdOf =
          AncestorAbove(tree, folder, draw.Between(1, DepthOf(tree, folder)));
    }
  }
  UntieRacingLinks(tree);
}
