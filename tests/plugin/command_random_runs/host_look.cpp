/*
 * Derives how the host shows sizes, names and sorting from a drawn host's stored values, following
 * the generation-2 rules or the rules of generations 4 and 5. It then names items the way that
 * look shows them. LookOf returns early for generation 2, so the sorting fields keep their
 * defaults there: not by size, ascending, folders first.
 */
#include "tests/plugin/command_random_runs/host_look.h"

namespace {

// A stored value counts as on only when it was stored and is not 0.
bool On(long long value) { return value != kNotStored && value != 0; }

}  // namespace

int NeededView(int generation) { return generation == 5 ? 5 : 4; }

HostLook LookOf(const DrawnHost& host) {
  const DrawnStored& stored = host.stored;
  HostLook look;
  look.folderMark = On(stored.folderMark);
  look.viewRefused =
      stored.viewMode != kNotStored && stored.viewMode != NeededView(host.generation);
  if (host.generation == 2) {
    look.letterCase = On(stored.letterCase) ? 1 : 0;
    // Only a sizeUnit equal to 0 gives units of 1000; every other value gives 1024.
    look.sizes.base = stored.sizeUnit == 0 ? 1000 : 1024;
    const bool allThree = stored.unitsOn != kNotStored && stored.kbOnly != kNotStored &&
                          stored.twoDecimals != kNotStored;
    look.sizesByDefault = !allThree;
    look.sizes.scaled = !allThree || On(stored.unitsOn);
    look.sizes.kbOnly = allThree && On(stored.kbOnly);
    look.sizes.twoDecimals = !allThree || On(stored.twoDecimals);
    return look;
  }
  look.letterCase =
      stored.letterCase == 1 || stored.letterCase == 2 ? static_cast<int>(stored.letterCase) : 0;
  look.sizes.base = 1024;
  look.sizesByDefault = stored.view == kNotStored;
  // With no VIEW stored, the default 1|4 = 5 gives units with two decimals and no KB only. A
  // stored 3 (bits 0 and 1) gives units and KB only, without two decimals.
  const long long view = look.sizesByDefault ? 1 | 4 : stored.view;
  look.sizes.scaled = (view & 1) != 0;
  // KB only and two decimals both need bit 0, so a stored 6 leaves all three off.
  look.sizes.kbOnly = look.sizes.scaled && (view & 2) != 0;
  look.sizes.twoDecimals = look.sizes.scaled && (view & 4) != 0;
  look.sortsBySize = stored.sortType == 2;
  look.ascending = stored.sortOrder == kNotStored || stored.sortOrder == 0;
  look.foldersFirst = stored.priorityFolder == kNotStored || stored.priorityFolder != 0;
  return look;
}

std::wstring DisplayNameOf(const HostLook& look, const DrawnItem& item) {
  return HostLabel(item.name, item.folder, look.letterCase, look.folderMark);
}
