// The host's four size settings as a row of a test's table, and the format
// that the command takes from them.
#pragma once

#include <windows.h>

#include "present/size_text.h"

struct SizeUnits {
  DWORD useSizeUnit;
  DWORD unitBase;
  DWORD usePtSize;
  DWORD useKBOnly;
};

// The format of those settings, as the command takes it from the host's.
SizeFormat FormatOfUnits(const SizeUnits& units);
