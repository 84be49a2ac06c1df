// The drawn tree made in a real folder: by the Windows side, or, when it
// has links, names that differ only in letter case, many items or files of
// exabytes, by the Linux side in one shell script (truncate makes every
// file sparse there). A link that leads nowhere is listed by no platform
// folder listing of this Wine (Windows lists it, as a link that cannot be
// opened): the oracle counts it nowhere.
#pragma once

#include <string>

#include "tests/plugin/command_random_runs/drawn_run.h"

// Makes the tree in the folder (a path ending in a backslash). False, with
// the failure in fault, when any of it could not be made.
bool MakeTreeOnDisk(const std::wstring& folder, const DrawnTree& tree, std::string& fault);
