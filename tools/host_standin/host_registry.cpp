/*
 * Writes the host's settings for one run into HKEY_CURRENT_USER. WriteHostSettings wipes the
 * generation's Settings key, creates it again and stores each chosen option as a REG_DWORD through
 * SetDword. Column codes are stored one value each, after the name column. The size format is
 * stored as four separate values in generation 2 and as bits of a single VIEW value in the other
 * generations.
 */
#include "tools/host_standin/host_registry.h"

#include <windows.h>

#include <vector>

#include "common/handles.h"

namespace {

// Stores value as a 4-byte REG_DWORD under name; on failure the Win32 status code is written into
// *error.
bool SetDword(HKEY key, const std::wstring& name, DWORD value, std::wstring* error) {
  const LONG status = ::RegSetValueExW(key, name.c_str(), 0, REG_DWORD,
                                       reinterpret_cast<const BYTE*>(&value), sizeof value);
  if (status == ERROR_SUCCESS) return true;
  *error = L"cannot write the registry value " + name + L" (error " +
           std::to_wstring(status) + L")";
  return false;
}

}  // namespace

std::wstring HostSettingsKeyPath(int generation) {
  // The generation's number is placed just before "\Settings", so generation 5 gives a path ending
  // in "5\Settings"; the key always lives under HKEY_CURRENT_USER.
  return L"Software\\Tolvane\\Vesk" + std::to_wstring(generation) + L"\\Settings";
}

bool WriteHostSettings(const StandinOptions& o, std::wstring* error) {
  const std::wstring path = HostSettingsKeyPath(o.generation);
  // Values of an earlier run (a column code past today's count) must not stay.
  const LONG removed = ::RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
  // A missing key, as on the first run for a generation, is not an error; any other failure stops
  // before a value is written.
  if (removed != ERROR_SUCCESS && removed != ERROR_FILE_NOT_FOUND) {
    *error = L"cannot clear HKCU\\" + path + L" (error " + std::to_wstring(removed) + L")";
    return false;
  }
  HKEY raw = nullptr;
  // Only KEY_SET_VALUE is asked for, because values are only ever written here.
  const LONG created = ::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0,
                                         KEY_SET_VALUE, nullptr, &raw, nullptr);
  if (created != ERROR_SUCCESS) {
    *error = L"cannot create HKCU\\" + path + L" (error " + std::to_wstring(created) + L")";
    return false;
  }
  RegistryKey key(raw);

  const bool units = o.sizeUnit != 0;
  struct Value {
    std::wstring name;
    DWORD value;
  };
  std::vector<Value> values = {
      {L"ViewMode", static_cast<DWORD>(o.view)},
      {L"CLVCount", static_cast<DWORD>(o.columnCodes.size() + 1)},
      {L"CLVI0", 0},  // the name column
      {L"FolderMark", o.folderMark ? 1u : 0u},
      {L"FileListUpLow", static_cast<DWORD>(o.letterCase)},
      {L"SortOrder", o.descending ? 1u : 0u},
      {L"SortType", o.sortBySize ? 2u : 0u},
      {L"PriorityFolder", o.foldersFirst ? 1u : 0u},
  };
  // The name column counts in CLVCount: columns {size, count} give CLVCount 3, CLVI0 0, and CLVI1
  // and CLVI2 set to the two codes.
  for (size_t i = 0; i < o.columnCodes.size(); ++i) {
    values.push_back({L"CLVI" + std::to_wstring(i + 1), static_cast<DWORD>(o.columnCodes[i])});
  }
  if (o.generation == 2) {
    // Generation 2 keeps the base apart from the switch: a base of 1000 stores 0, while 1024 and
    // plain bytes both store 1; s_bSizeUnit says whether scaling is on at all.
    values.push_back({L"s_nSizeUnit", o.sizeUnit == 1000 ? 0u : 1u});
    values.push_back({L"s_bSizeUnit", units ? 1u : 0u});
    values.push_back({L"UseKBOnly", o.kbOnly ? 1u : 0u});
    values.push_back({L"UsePtSize", o.twoDecimals ? 1u : 0u});
  } else {
    // VIEW: bit 0 units, bit 1 KB only, bit 2 two decimals.
    const DWORD view = (units ? 1u : 0u) | (o.kbOnly ? 2u : 0u) | (o.twoDecimals ? 4u : 0u);
    // Scaled sizes with two decimals and no KB limit give 1 | 4 = 5.
    values.push_back({L"VIEW", view});
  }
  for (const Value& value : values) {
    // Stops at the first value that cannot be written; the values written before it stay in the
    // key.
    if (!SetDword(key.get(), value.name, value.value, error)) return false;
  }
  return true;
}
