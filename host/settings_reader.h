// Reading the host's settings from its registry key.
#pragma once

#include <windows.h>

#include "host/host_generation.h"

// Reads the settings of the given generation (2, 4 or 5) into HostSettings.
// Fields that the generation does not read keep their values; a value that
// cannot be read takes its default. When the generation's key cannot be
// opened, each value that was to be read shows the box
// "レジストリが開けませんでした" / "エラー" with the error icon, owned by
// boxOwner, and takes its default. Never fails as a whole. The column scan
// reads the codes of columns 1 to CLVCount-1 and never beyond column 255: a
// larger, corrupt count costs 255 reads, not billions.
void ReadHostSettings(HostGeneration generation, HWND boxOwner);
