// Drawing the disk's faults: the host's folder read wrong once or twice;
// folders below it whose opening is held (for a while, past the dialog's
// second, or until a cancel abandons it), whose reading fails once or
// twice, which vanish or become a file before their opening or before
// their reopening after a failed read. Aimed (run_aim.h): a fault of every
// kind at once, each in a target of its own; a target held at its own
// folder; a target that fails beside one held until a cancel; on a network
// drive, as many targets held at once as the drive has workers.
#pragma once

#include "tests/plugin/command_random_runs/drawn_run.h"
#include "tests/plugin/command_random_runs/seeded_draw.h"

void DrawFaults(SeededDraw& draw, DrawnRun& run);

// True when a walk lists the folder by its own path (not only through a
// link, and not left out as one that the tree holds already).
bool WalkedByItsPath(const DrawnTree& tree, int item);

// True when the folder may be removed or replaced during the run with
// nothing but its own target's walk seeing it: walked by its own path,
// nothing below it made on the Linux side (links), no neighbour whose name
// differs from its own only in letter case, and no link from elsewhere
// into its top-level folder.
bool MayChangeOnDisk(const DrawnTree& tree, int item);

// How many workers list a run on a network drive (sizing/worker_policy.h
// says so for the command; the harness checks it).
inline constexpr int kNetworkDriveWorkers = 8;
