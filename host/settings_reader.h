// Reading the host's settings from its registry key.
#pragma once

#include <windows.h>

#include "host/host_generation.h"
#include "host/host_settings.h"

// What a reading gave: the settings, and how many values could not be read
// because the generation's key could not be opened (each of them took its
// default). The reader shows nothing: the caller tells the user, once per
// such value.
struct HostSettingsReading {
  HostSettings settings;
  int keyNotOpened = 0;
};

// Reads the settings of the given generation (2, 4 or 5) on top of `from`
// (the defaults unless given): fields that the generation does not read, and
// those that the host's rules leave alone, keep their values in `from`; a
// value that cannot be read takes its default. Never fails as a whole; any
// other generation reads nothing and returns `from`. The column scan reads
// the codes of columns 1 to CLVCount-1 and never beyond column 255: a
// larger, corrupt count costs 255 reads, not billions.
HostSettingsReading ReadHostSettings(HostGeneration generation,
                                     const HostSettings& from = HostSettings{});
