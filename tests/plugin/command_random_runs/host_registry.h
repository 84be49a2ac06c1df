// The host's settings as drawn, in the values its generation stores.
#pragma once

#include <vector>

#include "tests/plugin/command_random_runs/drawn_run.h"
#include "tools/host_model/host_settings_key.h"

// The values to write over DefaultHostSettings (tests/support/command_run.h).
std::vector<HostRegistryValue> HostSettingValues(const DrawnHost& host);

// The size values to remove again when none is stored.
std::vector<const char*> AbsentSettingNames(const DrawnHost& host);
