#include "host/settings_reader.h"

#include "host/host_value.h"

namespace {

struct GenerationKey {
  const char* path;  // under HKEY_CURRENT_USER
  DWORD neededView;  // the ViewMode in which the plug-in can work on the list
};

constexpr GenerationKey kGeneration2Key{"Software\\Tolvane\\Vesk2\\Settings", 4};
constexpr GenerationKey kGeneration4Key{"Software\\Tolvane\\Vesk4\\Settings", 4};
constexpr GenerationKey kGeneration5Key{"Software\\Tolvane\\Vesk5\\Settings", 5};

// One generation's key, read value by value into one reading, counting the
// values that failed because the key could not be opened.
class SettingsKey {
 public:
  SettingsKey(const GenerationKey& generation, HostSettingsReading& reading)
      : generation_(generation), reading_(reading) {}

  DWORD NeededView() const { return generation_.neededView; }
  HostSettings& Settings() { return reading_.settings; }

  // True when the value was read into *destination.
  bool Read(const char* valueName, DWORD* destination) {
    const HostValueRead read = ReadHostValue(generation_.path, valueName, destination);
    if (read == HostValueRead::kKeyNotOpened) ++reading_.keyNotOpened;
    return read == HostValueRead::kRead;
  }

 private:
  const GenerationKey& generation_;
  HostSettingsReading& reading_;
};

// Clears ViewModeOk when the host names another view than the one needed;
// never sets it back.
void ReadViewMode(SettingsKey& key) {
  DWORD viewMode = 0;
  if (key.Read("ViewMode", &viewMode) && viewMode != key.NeededView()) {
    key.Settings().ViewModeOk = false;
  }
}

// A count above this is corrupt (no list has that many columns) and reads as
// this: the scan opens the key once per column, and a count of 0xFFFFFFFF
// would keep the host busy for hours before the first folder is walked.
constexpr DWORD kMostColumnsScanned = 256;

// Finds the size column (highest index with code 1) and the count column
// (highest index with code 2, else the lowest with code 6) among columns
// 1 .. CLVCount-1, and never beyond column 255. A column without such a code
// leaves its field as it was.
void ScanColumns(SettingsKey& key) {
  HostSettings& settings = key.Settings();
  DWORD columnCount = 0;
  if (!key.Read("CLVCount", &columnCount)) {
    settings.SizeColumn = 1;
    settings.CountColumn = 2;
    return;
  }
  if (columnCount > kMostColumnsScanned) columnCount = kMostColumnsScanned;
  for (DWORD column = 1; column < columnCount; ++column) {
    char valueName[16];
    ::wsprintfA(valueName, "CLVI%u", static_cast<unsigned>(column));
    DWORD code = 0;
    if (!key.Read(valueName, &code)) continue;
    const auto index = static_cast<std::int32_t>(column);
    switch (code) {
      case 1: settings.SizeColumn = index; break;
      case 2: settings.CountColumn = index; break;
      case 6:
        if (settings.CountColumn == -1) settings.CountColumn = index;
        break;
      default: break;
    }
  }
}

// Reads a value straight into its field, or puts the default there.
void ReadOrDefault(SettingsKey& key, const char* valueName, DWORD* field, DWORD fallback) {
  if (!key.Read(valueName, field)) *field = fallback;
}

// Generation 2 stores some settings as numbers where only zero or non-zero
// counts: 1 when non-zero, 0 when zero or missing.
DWORD ReadFlag(SettingsKey& key, const char* valueName) {
  DWORD value = 0;
  return key.Read(valueName, &value) && value != 0 ? 1 : 0;
}

void ReadGeneration4Or5(SettingsKey& key) {
  HostSettings& settings = key.Settings();
  ReadViewMode(key);
  ScanColumns(key);
  ReadOrDefault(key, "FolderMark", &settings.FolderMark, 0);
  ReadOrDefault(key, "FileListUpLow", &settings.FileListUpLow, 0);
  DWORD view = 0;
  if (key.Read("VIEW", &view)) {
    settings.UseSizeUnit = view & 1;
    if (view & 1) {
      settings.UseKBOnly = view & 2;
      settings.UsePtSize = view & 4;
    }
  } else {
    settings.UseSizeUnit = 1;
    settings.UseKBOnly = 0;
    settings.UsePtSize = 1;
  }
  ReadOrDefault(key, "SortOrder", &settings.SortOrder, 0);
  ReadOrDefault(key, "SortType", &settings.SortType, 0);
  ReadOrDefault(key, "PriorityFolder", &settings.PriorityFolder, 1);
}

void ReadGeneration2(SettingsKey& key) {
  HostSettings& settings = key.Settings();
  ReadViewMode(key);
  settings.FolderMark = ReadFlag(key, "FolderMark");
  settings.FileListUpLow = ReadFlag(key, "FileListUpLow");
  DWORD sizeUnit = 0;
  settings.UnitBase = key.Read("s_nSizeUnit", &sizeUnit) && sizeUnit == 0 ? 1000 : 1024;
  ScanColumns(key);
  // The three size settings count only together: each is read only when the
  // one before it was, and one missing puts all three to their defaults.
  if (!(key.Read("s_bSizeUnit", &settings.UseSizeUnit) &&
        key.Read("UseKBOnly", &settings.UseKBOnly) && key.Read("UsePtSize", &settings.UsePtSize))) {
    settings.UseSizeUnit = 1;
    settings.UseKBOnly = 0;
    settings.UsePtSize = 1;
  }
}

}  // namespace

HostSettingsReading ReadHostSettings(HostGeneration generation, const HostSettings& from) {
  HostSettingsReading reading{from, 0};
  switch (generation) {
    case kGeneration2: {
      SettingsKey key(kGeneration2Key, reading);
      ReadGeneration2(key);
      break;
    }
    case kGeneration4: {
      SettingsKey key(kGeneration4Key, reading);
      ReadGeneration4Or5(key);
      break;
    }
    case kGeneration5: {
      SettingsKey key(kGeneration5Key, reading);
      ReadGeneration4Or5(key);
      break;
    }
    default: break;  // no host of ours: nothing to read
  }
  return reading;
}
