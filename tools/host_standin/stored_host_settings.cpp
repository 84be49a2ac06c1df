#include "tools/host_standin/stored_host_settings.h"

#include <string>

std::vector<HostRegistryValue> StoredHostSettings(const StandinOptions& o) {
  const bool units = o.sizeUnit != 0;
  std::vector<HostRegistryValue> values = {
      DwordValue("ViewMode", static_cast<DWORD>(o.view)),
      DwordValue("CLVCount", static_cast<DWORD>(o.columnCodes.size() + 1)),
      DwordValue("CLVI0", 0),  // the name column
      DwordValue("FolderMark", o.folderMark ? 1u : 0u),
      DwordValue("FileListUpLow", static_cast<DWORD>(o.letterCase)),
      DwordValue("SortOrder", o.descending ? 1u : 0u),
      DwordValue("SortType", o.sortBySize ? 2u : 0u),
      DwordValue("PriorityFolder", o.foldersFirst ? 1u : 0u),
  };
  for (size_t i = 0; i < o.columnCodes.size(); ++i) {
    const std::string name = "CLVI" + std::to_string(i + 1);
    values.push_back(DwordValue(name.c_str(), static_cast<DWORD>(o.columnCodes[i])));
  }
  if (o.generation == 2) {
    // s_nSizeUnit is 0 only for units of 1000; plain bytes store 1 here, with s_bSizeUnit 0.
    values.push_back(DwordValue("s_nSizeUnit", o.sizeUnit == 1000 ? 0u : 1u));
    values.push_back(DwordValue("s_bSizeUnit", units ? 1u : 0u));
    values.push_back(DwordValue("UseKBOnly", o.kbOnly ? 1u : 0u));
    values.push_back(DwordValue("UsePtSize", o.twoDecimals ? 1u : 0u));
  } else {
    // VIEW: bit 0 units, bit 1 KB only, bit 2 two decimals.
    const DWORD view = (units ? 1u : 0u) | (o.kbOnly ? 2u : 0u) | (o.twoDecimals ? 4u : 0u);
    // Units with two decimals and no KB limit give 1 | 4 = 5.
    values.push_back(DwordValue("VIEW", view));
  }
  return values;
}
