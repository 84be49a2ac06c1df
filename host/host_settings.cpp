#include "host/host_settings.h"

// Constant-initialised: the values at load are in place before any code runs.
HostSettingsValues HostSettings;

void ResetHostSettings() { HostSettings = HostSettingsValues{}; }
