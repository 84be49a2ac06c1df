// The drawn tree made in a real folder: by the Windows side, or, when it
// has links or names that differ only in letter case, by the Linux side in
// one shell command (truncate makes every file sparse there).
#pragma once

#include "tests/plugin/command_random_runs/drawn_run.h"
#include "tests/support/temp_folder.h"

// Makes the tree in the folder. False, with the failure reported to
// GoogleTest, when any of it could not be made.
bool MakeTreeOnDisk(TempFolder& folder, const DrawnTree& tree);

// Empties the folder from the Linux side when the tree was made there, so
// that the folder can go (the Windows side cannot remove links); true when
// there was nothing to do.
bool ClearTreeOnDisk(TempFolder& folder, const DrawnTree& tree);
