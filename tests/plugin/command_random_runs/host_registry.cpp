/*
 * Turns a drawn host into registry values. HostSettingValues lists the two column codes and each
 * stored setting, to be written over the defaults. AbsentSettingNames lists the settings the host
 * does not store, to be removed afterwards. Both functions choose between the generation-2 names
 * and those of generations 4 and 5 by the same test. So each named setting lands in exactly one of
 * the two lists.
 */
#include "tests/plugin/command_random_runs/host_registry.h"

namespace {

// A value marked not stored writes nothing; any other value is cast to DWORD.
void AddStored(std::vector<HostRegistryValue>& values, const char* name, long long value) {
  if (value != kNotStored) values.push_back(DwordValue(name, static_cast<DWORD>(value)));
}

}  // namespace

std::vector<HostRegistryValue> HostSettingValues(const DrawnHost& host) {
  // By default CLVI1 is 1 and CLVI2 is 2. A size column of 2 swaps them, a count column of -1 sets
  // CLVI2 to 0, and countByCode6 then sets CLVI2 to 6 whatever came before. For example, size
  // column 2 with count column -1 gives CLVI1 2 and CLVI2 0.
  DWORD sizeCode1 = 1;
  DWORD code2 = 2;
  if (host.sizeColumn == 2) sizeCode1 = 2, code2 = 1;
  if (host.countColumn == -1) code2 = 0;
  if (host.countByCode6) code2 = 6;
  std::vector<HostRegistryValue> values = {DwordValue("CLVI1", sizeCode1),
                                           DwordValue("CLVI2", code2)};
  const DrawnStored& stored = host.stored;
  AddStored(values, "ViewMode", stored.viewMode);
  AddStored(values, "FolderMark", stored.folderMark);
  AddStored(values, "FileListUpLow", stored.letterCase);
  if (host.generation == 2) {
    AddStored(values, "s_nSizeUnit", stored.sizeUnit);
    AddStored(values, "s_bSizeUnit", stored.unitsOn);
    AddStored(values, "UseKBOnly", stored.kbOnly);
    AddStored(values, "UsePtSize", stored.twoDecimals);
  } else {
    AddStored(values, "VIEW", stored.view);
    AddStored(values, "SortType", stored.sortType);
    AddStored(values, "SortOrder", stored.sortOrder);
    AddStored(values, "PriorityFolder", stored.priorityFolder);
  }
  return values;
}

std::vector<const char*> AbsentSettingNames(const DrawnHost& host) {
  const DrawnStored& stored = host.stored;
  std::vector<const char*> names;
  // Collects a name only when its value is marked not stored, the mirror of AddStored, so both
  // functions must keep the same names under the same generation test.
  const auto absent = [&](const char* name, long long value) {
    if (value == kNotStored) names.push_back(name);
  };
  absent("ViewMode", stored.viewMode);
  absent("FolderMark", stored.folderMark);
  absent("FileListUpLow", stored.letterCase);
  if (host.generation == 2) {
    absent("s_nSizeUnit", stored.sizeUnit);
    absent("s_bSizeUnit", stored.unitsOn);
    absent("UseKBOnly", stored.kbOnly);
    absent("UsePtSize", stored.twoDecimals);
  } else {
    absent("VIEW", stored.view);
    absent("SortType", stored.sortType);
    absent("SortOrder", stored.sortOrder);
    absent("PriorityFolder", stored.priorityFolder);
  }
  return names;
}
