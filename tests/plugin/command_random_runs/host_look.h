// What the host shows by what it stores, as its users know it: how it
// writes sizes and names, whether and how it sorts by size, and which view
// its list is in. Written from the host's rules, not from the command's
// reading of the settings.
#pragma once

#include <string>

#include "tests/plugin/command_random_runs/drawn_run.h"
#include "tools/host_model/host_texts.h"

struct HostLook {
  HostSizeStyle sizes;
  int letterCase = 0;  // 1 upper case, 2 lower case, else as on disk
  bool folderMark = false;
  bool sortsBySize = false;
  bool ascending = true;
  bool foldersFirst = true;
  bool viewRefused = false;  // the list is not in the view that the command works in
  bool sizesByDefault =
      false;  // the host shows sizes as it does when none of their values is stored
};

// Generations 4 and 5 keep one value for sizes, VIEW: bit 0 units (of
// 1024), bit 1 KB only, bit 2 two decimals; the last two mean nothing
// without units. A host that has never stored VIEW shows units with two
// decimals. They sort by size when SortType is 2, ascending unless SortOrder
// is other than 0, and put folders first unless PriorityFolder is 0 (both
// as when not stored). Generation 2 keeps s_nSizeUnit (0: units of 1000,
// else of 1024) and three values for units, KB only and two decimals, which
// count only all three together: without one of them it shows units with two
// decimals; it writes names in capitals for any FileListUpLow but 0 and never
// sorts by size. Generations 4 and 5 write names in capitals for
// FileListUpLow 1 and in small letters for 2. Any FolderMark but 0 marks
// folders. Generations 2 and 4 need the list in view 4, generation 5 in view
// 5; a host without a stored view is in the one needed.
HostLook LookOf(const DrawnHost& host);

// The view that the command needs for the generation's list.
int NeededView(int generation);

// The name as the host's list shows it.
std::wstring DisplayNameOf(const HostLook& look, const DrawnItem& item);
