// One run of the command as drawn from its seed: what the run aims at, the
// tree below the host's folder, the host (what it stores, its list, its
// call), the disk's faults that the listing's hooks play, and the host's
// events at its timer's firings. Every choice of a run is here, so that a
// failing run can be printed and drawn again from its seed.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// ---- The tree

// An item below the host's folder.
struct DrawnItem {
  std::wstring name;          // as on disk
  int parent = -1;            // the folder that holds it; -1: the host's folder
  bool folder = false;        // a folder or a link to one (both list as folder items)
  std::uint64_t bytes = 0;    // a file's size
  int linkTo = -1;            // a symbolic link to this folder; -1: no link
  bool dangling = false;      // a symbolic link to nothing (linkTo -1, folder false)
  int reportsIdOf = -1;       // a folder that the listing reports with this ancestor's file ID
  std::vector<int> children;  // the items it holds, in the order drawn
};

// Where the host's folder lies.
enum class DrawnRoot {
  kTemporary,  // the temporary folder, on the machine's disk
  kMemory,     // a memory file system, whose sparse files may be exabytes long
  kNetwork,    // a drive that the platform reports as a network drive
};

// The file IDs of the volume that the host's folder lies on, as the
// listing's hooks make its file system give them.
enum class DrawnVolumeIds {
  kAsTheDiskGives,  // the machine's own: 64-bit IDs, an NTFS-like volume
  kWide,            // 128-bit IDs on a file system named "ReFS", every folder's
                    // low 64 bits alike: only the whole ID tells folders apart
  kNone,            // no file IDs at all: every folder listed, no link followed
};

struct DrawnTree {
  std::vector<DrawnItem> items;
  std::vector<int> top;  // the items of the host's folder
  // Made from the Linux side: the tree has links, names that differ only in
  // letter case, or is large or on the memory file system.
  bool linuxSide = false;
  DrawnRoot root = DrawnRoot::kTemporary;
  DrawnVolumeIds ids = DrawnVolumeIds::kAsTheDiskGives;
};

// The path of an item below the host's folder, names joined by backslashes.
std::wstring RelativePath(const DrawnTree& tree, int item);
// The top-level item that holds the item (the item itself at the top).
int TopOf(const DrawnTree& tree, int item);
// How many folders lie between the host's folder and the item (0 at the top).
int DepthOf(const DrawnTree& tree, int item);
// True when ancestor is the item or holds it, at any depth.
bool Holds(const DrawnTree& tree, int ancestor, int item);
// The items of a folder (-1: the host's folder).
const std::vector<int>& ChildrenOf(const DrawnTree& tree, int folder);

// ---- The host

enum class DrawnClock {
  kReal,                // the platform's tick count
  kDialogAtSecondPoll,  // 1000 ms pass between the first two polls, 25 ms at every later one
  kFourTimes,           // four times as fast as the platform's
  kWrapping,            // the platform's, wrapping round 2^32 in the run's first second
};

enum class DrawnTargets {
  kWholeFolder,  // the focus on the whole-folder window
  kSelection,    // the selected items
};

// Which window the call record names as the host's.
enum class DrawnHostWindow { kTopLevel, kList, kPane };

// A value the host keeps in its settings key, or none stored.
inline constexpr long long kNotStored = -1;

// What the host stores, value by value (host_look.h says what it shows by
// them). Generations 4 and 5 keep VIEW and the sort; generation 2 keeps
// s_nSizeUnit, s_bSizeUnit, UseKBOnly and UsePtSize instead.
struct DrawnStored {
  long long viewMode = kNotStored;  // the list's view: the one the command needs, or another
  long long view = kNotStored;
  long long sortType = kNotStored;
  long long sortOrder = kNotStored;
  long long priorityFolder = kNotStored;
  long long sizeUnit = kNotStored;
  long long unitsOn = kNotStored;
  long long kbOnly = kNotStored;
  long long twoDecimals = kNotStored;
  long long folderMark = 0;
  long long letterCase = 0;  // FileListUpLow
};

// A row of the host's list: its label and its cells in list columns 1 and 2.
struct DrawnRow {
  std::wstring label;
  std::wstring cells[2];
};

struct DrawnHost {
  int generation = 5;
  DrawnStored stored;
  int sizeColumn = 1;          // list column of the sizes: 1 or 2
  int countColumn = 2;         // list column of the counts: 1, 2 or -1 (none)
  bool countByCode6 = false;   // the count column named by code 6 instead of 2
  std::vector<DrawnRow> rows;  // in list order
  DrawnTargets targets = DrawnTargets::kWholeFolder;
  std::vector<int> selected;  // top-level items whose paths the call names
  // Paths the call names that are no item's as it stands: an item gone
  // since the host listed it, or a name in another letter case.
  std::vector<std::wstring> selectedOther;
  DrawnHostWindow window = DrawnHostWindow::kTopLevel;
  bool disabledBefore = false;  // the host's window disabled before the call
  DrawnClock clock = DrawnClock::kReal;
  int workers = -1;  // SizePassOptions::workers (-1: as the folder's drive gives)
};

// ---- The disk

enum class DrawnHold {
  kNone,
  kSleep,            // a wait that the platform cannot abandon, for holdMs
  kPipeReleased,     // a read of an empty pipe, ended after holdMs, or abandoned by a cancel
  kPipeUntilCancel,  // a read of an empty pipe that only a cancel's abandoning ends
};

enum class DrawnOpenFault {
  kNone,
  kVanish,      // the folder is removed just before it is opened
  kBecomeFile,  // the folder is replaced by a file just before it is opened
};

// What the disk does to one folder, by its own path; only the first
// opening of a folder and the one after a failed read meet faults.
struct DrawnFolderFaults {
  int item = -1;  // -1: the host's folder
  DrawnHold hold = DrawnHold::kNone;
  DWORD holdMs = 0;
  bool holdInRead = false;  // the hold in the first read instead of the opening
  DrawnOpenFault atOpen = DrawnOpenFault::kNone;
  int failRead = -1;  // the read of the first opening (0: the first) that fails; -1: none
  DWORD error = ERROR_NETNAME_DELETED;
  DrawnOpenFault atReopen = DrawnOpenFault::kNone;  // at the opening after the failed read
  int failReadAgain = -1;                           // the read of that opening that fails; -1: none
  // The platform's error with which the first opening fails, or the opening
  // after the failed read; ERROR_SUCCESS: none. Drawn by cause: nothing
  // there (gone, denied, no folder) or something there that could not be
  // read (I/O, network, time-out).
  DWORD openError = ERROR_SUCCESS;
  DWORD reopenError = ERROR_SUCCESS;
};

// ---- The host's events

enum class DrawnEventKind {
  kCancelButton,   // the dialog's button clicked
  kCancelEscape,   // Esc on the dialog
  kCancelClose,    // the dialog's close box
  kRefresh,        // every row deleted and inserted again
  kRename,         // a row's label changed
  kDelete,         // a row deleted
  kInsert,         // a row inserted
  kQuit,           // PostQuitMessage
  kResize,         // the host's window resized
  kActivateOther,  // another program's window activated
  kNestedCommand,  // the host calls the command again from the message (nested_command.h)
  kHostEnables,    // the host enables its own window (its modal window closed, say)
  kHostDisables,   // the host disables its own window
};
inline constexpr int kEventKinds = 13;

struct DrawnEvent {
  int firing = 1;  // the firing of the host's timer with the dialog up, from 1
  // Instead: at the first firing after the disk's hooks have seen the end of
  // every target's walk (the pass is at its end; the last rows are written).
  bool atTheEnd = false;
  DrawnEventKind kind = DrawnEventKind::kCancelButton;
  int row = 0;         // the row: taken modulo the rows there are then
  std::wstring label;  // rename, insert: the new label
  // quit: the exit code; resize: the width; refresh: the new order's draw;
  // nested command: which call (nested_command.h)
  int number = 0;
  int height = 0;  // resize
};

// ---- The run

struct DrawnRun {
  std::uint64_t seed = 0;
  std::uint32_t aims = 0;  // run_aim.h
  DrawnTree tree;
  DrawnHost host;
  std::vector<DrawnFolderFaults> faults;
  std::vector<DrawnEvent> events;
};

// The run drawn from the seed (run_aim.h: the seed's high half may name its aims).
DrawnRun DrawRun(std::uint64_t seed);

// The faults drawn for the item (-1: the host's folder); null when none.
const DrawnFolderFaults* FaultsOf(const DrawnRun& run, int item);

const char* EventKindName(DrawnEventKind kind);
const char* HoldName(DrawnHold hold);

// Everything drawn, as lines of text (UTF-8) for a failing run's report.
std::string DescribeRun(const DrawnRun& run);
