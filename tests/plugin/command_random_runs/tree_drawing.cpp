#include "tests/plugin/command_random_runs/tree_drawing.h"

#include <algorithm>

#include "tests/plugin/command_random_runs/label_case.h"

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

std::vector<int>& ChildrenOf(DrawnTree& tree, int parent) {
  return parent == -1 ? tree.top : tree.items[parent].children;
}

bool NameTaken(DrawnTree& tree, int parent, const std::wstring& name) {
  for (int sibling : ChildrenOf(tree, parent)) {
    if (tree.items[sibling].name == name) return true;
  }
  return false;
}

bool HasAsciiLetter(const std::wstring& name) {
  return std::any_of(name.begin(), name.end(), [](wchar_t unit) {
    return (unit >= L'a' && unit <= L'z') || (unit >= L'A' && unit <= L'Z');
  });
}

std::wstring DrawName(SeededDraw& draw, DrawnTree& tree, int parent, bool folder) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int kind = draw.Below(100);
    std::wstring name;
    if (kind < 75) {
      name = draw.Pick(folder ? kFolderNames : kFileNames);
    } else if (kind < 87) {
      name = draw.Pick(kJapaneseNames);
    } else if (kind < 93) {
      name = draw.Pick(kFolderNames) + (draw.Percent(60) ? L"." : L" ");
    } else if (kind < 95) {
      name = L"...";
    } else {
      // A name beside a sibling's that differs from it only in letter case.
      std::vector<int> letters;
      for (int sibling : ChildrenOf(tree, parent)) {
        if (tree.items[sibling].linkTo == -1 && HasAsciiLetter(tree.items[sibling].name)) {
          letters.push_back(sibling);
        }
      }
      if (letters.empty()) continue;
      name = CaseVariant(draw, tree.items[draw.Pick(letters)].name);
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
  ChildrenOf(tree, parent).push_back(index);
  return index;
}

void DrawFolderContents(SeededDraw& draw, DrawnTree& tree, int folder, int depth) {
  const int files = draw.Below(4);
  for (int i = 0; i < files; ++i) {
    AddItem(tree, folder, DrawName(draw, tree, folder, false), false, DrawFileSize(draw));
  }
  if (depth >= kDeepest) return;
  const int folders = draw.Below(depth == 0 ? 4 : 3 - depth / 2);
  for (int i = 0; i < folders; ++i) {
    const int sub = AddItem(tree, folder, DrawName(draw, tree, folder, true), true, 0);
    DrawFolderContents(draw, tree, sub, depth + 1);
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
  std::wstring name = draw.Pick(std::vector<std::wstring>{L"loop", L"up", L"link", L"リンク"});
  while (NameTaken(tree, folder, name)) name += L"2";
  const int link = AddItem(tree, folder, name, true, 0);
  tree.items[link].linkTo = target;
  tree.linuxSide = true;
}

}  // namespace

void DrawTree(SeededDraw& draw, DrawnTree& tree) {
  const int folders = draw.Between(1, 5);
  const int files = draw.Below(4);
  for (int i = 0; i < folders; ++i) {
    const int top = AddItem(tree, -1, DrawName(draw, tree, -1, true), true, 0);
    DrawFolderContents(draw, tree, top, 0);
  }
  for (int i = 0; i < files; ++i) {
    AddItem(tree, -1, DrawName(draw, tree, -1, false), false, DrawFileSize(draw));
  }
  if (draw.Percent(15)) {
    const std::vector<int> tops = Folders(tree, 0);
    int folder = tops[static_cast<size_t>(draw.Below(static_cast<int>(tops.size())))];
    while (tree.items[folder].parent != -1) folder = tree.items[folder].parent;
    for (int level = 0; level < 5; ++level) folder = AddItem(tree, folder, kLongName, true, 0);
    AddItem(tree, folder, L"end.bin", false, DrawFileSize(draw));
  }
  if (draw.Percent(25)) {
    const int links = draw.Between(1, 2);
    for (int i = 0; i < links; ++i) DrawLink(draw, tree);
  }
  if (draw.Percent(15)) {
    const std::vector<int> deep = Folders(tree, 1);
    if (!deep.empty()) {
      const int folder = draw.Pick(deep);
      tree.items[folder].reportsIdOf =
          AncestorAbove(tree, folder, draw.Between(1, DepthOf(tree, folder)));
    }
  }
}
