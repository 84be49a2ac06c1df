// Drawing what the platform's side of a run is, beyond the tree, the host
// and the disk's holds: the kind of file IDs the volume gives (as the disk
// gives them, 128-bit IDs whose low halves are alike, none at all), the
// errors with which openings and reads fail, by their cause, a cancel as
// the pass ends (every walk ended, the end not begun), and the host
// enabling or disabling its own window while the dialog is up. From a
// stream of its own, after every other draw of the seed, so that what a
// seed drew before these draws were added stays as it was.
#pragma once

#include <windows.h>

#include <cstdint>

#include "tests/plugin/command_random_runs/drawn_run.h"

void DrawPlatform(DrawnRun& run);

// The oracle's own reading of an error drawn here: true for the causes that
// leave nothing there to count (gone, access refused, no folder).
bool LeavesNothingThere(DWORD error);
