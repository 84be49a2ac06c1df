// The oracle's walk of one target: the figures it must give and every
// folder it opens, worked out from the tree as drawn with the disk's faults
// applied, by the rules the README states, not by the command's code.
//
// Every file below the folder counts, and every folder item (a link
// included) counts in its parent; a link that leads nowhere is not listed
// at all (this Wine lists no such item; Windows lists it as a link that
// cannot be opened). A folder is listed once per target: a link that leads
// to a folder listed (or waiting) already, and a folder that the listing
// reports with the file ID of one of its ancestors, count as folder items
// and add nothing more. A folder that vanishes or becomes a file before its
// opening (the first, or the one after a failed read) is left out; a folder
// whose reading fails at both openings fails its target's sum; so does a
// target's own folder that cannot be opened, and a sum that reaches 2^64 - 1.
// An opening or a read that fails is judged by its cause: one that leaves
// nothing there to count (gone, access refused, no folder) leaves the folder
// out at once, without another opening; any other (I/O, network, time-out)
// fails its target's sum at an opening, and is read once more from the
// start at a read. On a volume without file IDs every folder is listed, and
// a link to a folder is opened but never followed: with nothing to tell
// which folder it leads to, it might lead round in a loop.
// Where IDs are wider than 64 bits, a listed 64-bit ID tells nothing: every
// folder is told by its whole ID once it is opened, so a folder reported
// with an ancestor's ID is opened, and not read.
// The faults are those of a folder's own path: a folder reached through a
// link meets none.
//
// Which folders a walk opens does not depend on the order in which threads
// take them: the trees are drawn so that no folder is the goal of two links
// that race (tree_drawing.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/plugin/command_random_runs/drawn_run.h"

struct ExpectedFigures {
  bool failed = false;     // the sum fails: "失敗"
  bool saturated = false;  // failed by reaching 2^64 - 1
  std::uint64_t size = 0;
  std::uint32_t files = 0;
  std::uint32_t folders = 0;
};

// How the listing of one folder of a walk ends.
enum class FolderEnd {
  kListed,      // its items read to their end (at its first opening or its reopening)
  kLeftOut,     // gone, or a file, at its first opening or its reopening
  kSeenBefore,  // a link to a folder that the walk lists already (or, where IDs are
                // wide, a folder with an ancestor's ID), or any link on a volume
                // without file IDs: opened, not read
  kFailed,      // its reading failed at both openings: the target's sum fails
};

// One folder that a walk opens, by the path the walk opens it by.
struct ExpectedFolder {
  std::wstring path;    // below the host's folder, through links by their names
  int item = -1;        // the folder it opens (a link's goal for a link)
  bool ownPath = true;  // opened by its own path: its faults apply
  FolderEnd end = FolderEnd::kListed;
  int endOpening = 1;          // the opening at which its listing ends (2: after a failed read)
  bool endsAtRead = false;     // left out at a read of that opening: a file standing there
                               // (its first read), or a read that found nothing there
  int endRead = 0;             // that read, from 0
  bool endsAtOpening = false;  // left out or failed by an error of that opening
  int items = 0;               // the items its listing yields (kListed)
  std::uint64_t bytes = 0;     // its own files' sizes, added with saturation
};

struct ExpectedWalk {
  ExpectedFigures figures;
  std::vector<ExpectedFolder> folders;  // the start folder first
};

// The walk of the top-level folder.
ExpectedWalk ExpectWalk(const DrawnRun& run, int top);

// The items that a listing of the folder yields (-1: the host's folder):
// every item but a link that leads nowhere.
int ListedItems(const DrawnTree& tree, int folder);
