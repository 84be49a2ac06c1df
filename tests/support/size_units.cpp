/*
 * Copies the four settings into a default HostSettings and derives the format through the host's
 * own SizeFormatOf.
 */
#include "tests/support/size_units.h"

#include "host/host_settings.h"

SizeFormat FormatOfUnits(const SizeUnits& units) {
  HostSettings settings;
  settings.UseSizeUnit = units.useSizeUnit;
  settings.UnitBase = units.unitBase;
  settings.UsePtSize = units.usePtSize;
  settings.UseKBOnly = units.useKBOnly;
  return SizeFormatOf(settings);
}
