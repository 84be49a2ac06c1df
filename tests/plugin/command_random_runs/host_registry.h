// The host's settings as drawn, in the values its generation stores.
#pragma once

#include <vector>

#include "tests/plugin/command_random_runs/drawn_run.h"
#include "tools/host_model/host_settings_key.h"

// The values to write over DefaultHostSettings (tests/support/command_run.h):
// the column codes and every value that the host stores.
std::vector<HostRegistryValue> HostSettingValues(const DrawnHost& host);

// The values to remove again: those that the host does not store.
std::vector<const char*> AbsentSettingNames(const DrawnHost& host);
