#include "host/settings_reader.h"

#include "host/host_settings.h"
#include "host/host_value.h"
#include "resources/texts.h"

namespace {

struct GenerationKey {
  const char* path;  // under HKEY_CURRENT_USER
  DWORD neededView;  // the ViewMode in which the plug-in can work on the list
};

constexpr GenerationKey kGeneration2Key{"Software\\Tolvane\\Vesk2\\Settings", 4};
constexpr GenerationKey kGeneration4Key{"Software\\Tolvane\\Vesk4\\Settings", 4};
constexpr GenerationKey kGeneration5Key{"Software\\Tolvane\\Vesk5\\Settings", 5};

// One generation's key, read value by value, telling the user each time the
// key cannot be opened.
struct SettingsKey {
  const GenerationKey& generation;
  HWND boxOwner;

  DWORD NeededView() const { return generation.neededView; }

  // True when the value was read into *destination.
  bool Read(const char* valueName, DWORD* destination) const {
    const HostValueRead read = ReadHostValue(generation.path, valueName, destination);
    if (read == HostValueRead::kKeyNotOpened) {
      ::MessageBoxA(boxOwner, kRegistryErrorSjis, kRegistryErrorCaptionSjis, MB_OK | MB_ICONERROR);
    }
    return read == HostValueRead::kRead;
  }
};

// Clears ViewModeOk when the host names another view than the one needed;
// never sets it back.
void ReadViewMode(const SettingsKey& key) {
  DWORD viewMode = 0;
  if (key.Read("ViewMode", &viewMode) && viewMode != key.NeededView()) {
    HostSettings.ViewModeOk = 0;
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
void ScanColumns(const SettingsKey& key) {
  DWORD columnCount = 0;
  if (!key.Read("CLVCount", &columnCount)) {
    HostSettings.SizeColumn = 1;
    HostSettings.CountColumn = 2;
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
      case 1:
        HostSettings.SizeColumn = index;
        break;
      case 2:
        HostSettings.CountColumn = index;
        break;
      case 6:
        if (HostSettings.CountColumn == -1) HostSettings.CountColumn = index;
        break;
      default:
        break;
    }
  }
}

// Reads a value straight into its field, or puts the default there.
void ReadOrDefault(const SettingsKey& key, const char* valueName, DWORD* field,
                   DWORD fallback) {
  if (!key.Read(valueName, field)) *field = fallback;
}

// Generation 2 stores some settings as numbers where only zero or non-zero
// counts: 1 when non-zero, 0 when zero or missing.
DWORD ReadFlag(const SettingsKey& key, const char* valueName) {
  DWORD value = 0;
  return key.Read(valueName, &value) && value != 0 ? 1 : 0;
}

void ReadGeneration4Or5(const SettingsKey& key) {
  ReadViewMode(key);
  ScanColumns(key);
  ReadOrDefault(key, "FolderMark", &HostSettings.FolderMark, 0);
  ReadOrDefault(key, "FileListUpLow", &HostSettings.FileListUpLow, 0);
  DWORD view = 0;
  if (key.Read("VIEW", &view)) {
    HostSettings.UseSizeUnit = view & 1;
    if (view & 1) {
      HostSettings.UseKBOnly = view & 2;
      HostSettings.UsePtSize = view & 4;
    }
  } else {
    HostSettings.UseSizeUnit = 1;
    HostSettings.UseKBOnly = 0;
    HostSettings.UsePtSize = 1;
  }
  ReadOrDefault(key, "SortOrder", &HostSettings.SortOrder, 0);
  ReadOrDefault(key, "SortType", &HostSettings.SortType, 0);
  ReadOrDefault(key, "PriorityFolder", &HostSettings.PriorityFolder, 1);
}

void ReadGeneration2(const SettingsKey& key) {
  ReadViewMode(key);
  HostSettings.FolderMark = ReadFlag(key, "FolderMark");
  HostSettings.FileListUpLow = ReadFlag(key, "FileListUpLow");
  DWORD sizeUnit = 0;
  HostSettings.UnitBase =
      key.Read("s_nSizeUnit", &sizeUnit) && sizeUnit == 0 ? 1000 : 1024;
  ScanColumns(key);
  // The three size settings count only together: each is read only when the
  // one before it was, and one missing puts all three to their defaults.
  if (!(key.Read("s_bSizeUnit", &HostSettings.UseSizeUnit) &&
        key.Read("UseKBOnly", &HostSettings.UseKBOnly) &&
        key.Read("UsePtSize", &HostSettings.UsePtSize))) {
    HostSettings.UseSizeUnit = 1;
    HostSettings.UseKBOnly = 0;
    HostSettings.UsePtSize = 1;
  }
}

}  // namespace

void ReadHostSettings(HostGeneration generation, HWND boxOwner) {
  switch (generation) {
    case kGeneration2:
      ReadGeneration2({kGeneration2Key, boxOwner});
      break;
    case kGeneration4:
      ReadGeneration4Or5({kGeneration4Key, boxOwner});
      break;
    case kGeneration5:
      ReadGeneration4Or5({kGeneration5Key, boxOwner});
      break;
    default:
      break;  // no host of ours: nothing to read
  }
}
