#include "tests/plugin/command_random_runs/host_registry.h"

std::vector<HostRegistryValue> HostSettingValues(const DrawnHost& host) {
  DWORD sizeCode1 = 1;
  DWORD code2 = 2;
  if (host.sizeColumn == 2) sizeCode1 = 2, code2 = 1;
  if (host.countColumn == -1) code2 = 0;
  if (host.countByCode6) code2 = 6;
  std::vector<HostRegistryValue> values = {
      DwordValue("CLVI1", sizeCode1),
      DwordValue("CLVI2", code2),
      DwordValue("FolderMark", host.folderMark ? 1 : 0),
      DwordValue("FileListUpLow", static_cast<DWORD>(host.letterCase)),
  };
  const DrawnSizeFormat& format = host.format;
  if (host.generation == 2) {
    values.push_back(DwordValue("s_nSizeUnit", format.unitBase == 1000 ? 0 : 1));
    values.push_back(DwordValue("s_bSizeUnit", format.scaled ? 1 : 0));
    values.push_back(DwordValue("UseKBOnly", format.kbOnly ? 1 : 0));
    values.push_back(DwordValue("UsePtSize", format.twoDecimals ? 1 : 0));
  } else {
    const DWORD view =
        (format.scaled ? 1 : 0) | (format.kbOnly ? 2 : 0) | (format.twoDecimals ? 4 : 0);
    values.push_back(DwordValue("VIEW", view));
    values.push_back(DwordValue("SortType", host.sortBySize ? 2 : 0));
    values.push_back(DwordValue("SortOrder", host.ascending ? 0 : 1));
    values.push_back(DwordValue("PriorityFolder", host.priorityFolder ? 1 : 0));
  }
  return values;
}

std::vector<const char*> AbsentSettingNames(const DrawnHost& host) {
  if (!host.format.settingsAbsent) return {};
  if (host.generation == 2) return {"s_bSizeUnit", "UseKBOnly", "UsePtSize"};
  return {"VIEW"};
}
