// One run of the command as drawn from its seed: the tree below the host's
// folder, the host (its settings, its list, its call), the disk's faults
// that the listing's hooks play, and the host's events at its timer's
// firings. Every choice of a run is here, so that a failing run can be
// printed and drawn again from its seed.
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
  bool folder = false;        // a folder or a link (both list as folder items)
  std::uint64_t bytes = 0;    // a file's size
  int linkTo = -1;            // a symbolic link to this folder; -1: no link
  int reportsIdOf = -1;       // a folder that the listing reports with this ancestor's file ID
  std::vector<int> children;  // the items it holds, in the order drawn
};

struct DrawnTree {
  std::vector<DrawnItem> items;
  std::vector<int> top;  // the items of the host's folder
  // Made from the Linux side: the tree has links, or names that differ
  // only in letter case, which the Windows side cannot make.
  bool linuxSide = false;
};

// The path of an item below the host's folder, names joined by backslashes.
std::wstring RelativePath(const DrawnTree& tree, int item);
// The top-level item that holds the item (the item itself at the top).
int TopOf(const DrawnTree& tree, int item);
// How many folders lie between the host's folder and the item (0 at the top).
int DepthOf(const DrawnTree& tree, int item);
// True when ancestor is the item or holds it, at any depth.
bool Holds(const DrawnTree& tree, int ancestor, int item);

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

struct DrawnSizeFormat {
  DWORD unitBase = 1024;
  bool scaled = false;
  bool kbOnly = false;
  bool twoDecimals = false;
  bool settingsAbsent = false;  // none of the size values stored: the host's defaults
};

// A row of the host's list: its label and its cells in list columns 1 and 2.
struct DrawnRow {
  std::wstring label;
  std::wstring cells[2];
};

struct DrawnHost {
  int generation = 5;
  DrawnSizeFormat format;
  int sizeColumn = 1;         // list column of the sizes: 1 or 2
  int countColumn = 2;        // list column of the counts: 1, 2 or -1 (none)
  bool countByCode6 = false;  // the count column named by code 6 instead of 2
  bool folderMark = false;
  int letterCase = 0;  // 0 as on disk, 1 upper, 2 lower
  bool sortBySize = false;
  bool ascending = true;
  bool priorityFolder = true;
  std::vector<DrawnRow> rows;  // in list order
  DrawnTargets targets = DrawnTargets::kWholeFolder;
  std::vector<int> selected;  // top-level items whose paths the call names
  DrawnHostWindow window = DrawnHostWindow::kTopLevel;
  bool disabledBefore = false;  // the host's window disabled before the call
  DrawnClock clock = DrawnClock::kReal;
  int workers = -1;  // SizePassOptions::workers (-1: as the folder's drive gives)
};

// The name as the host's list shows it (its letter case and folder mark).
std::wstring DisplayNameOf(const DrawnHost& host, const DrawnItem& item);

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
};
inline constexpr int kEventKinds = 10;

struct DrawnEvent {
  int firing = 1;  // the firing of the host's timer with the dialog up, from 1
  // Instead: at the first firing at which the dialog's totals line shows
  // every target done (the pass is at its end; the last rows are written).
  bool atTheEnd = false;
  DrawnEventKind kind = DrawnEventKind::kCancelButton;
  int row = 0;         // the row: taken modulo the rows there are then
  std::wstring label;  // rename, insert: the new label
  int number = 0;      // quit: the exit code; resize: the width; refresh: the new order's draw
  int height = 0;      // resize
};

// ---- The run

struct DrawnRun {
  std::uint64_t seed = 0;
  DrawnTree tree;
  DrawnHost host;
  std::vector<DrawnFolderFaults> faults;
  std::vector<DrawnEvent> events;
};

// The run drawn from the seed.
DrawnRun DrawRun(std::uint64_t seed);

// The faults drawn for the item (-1: the host's folder); null when none.
const DrawnFolderFaults* FaultsOf(const DrawnRun& run, int item);

const char* EventKindName(DrawnEventKind kind);

// Everything drawn, as lines of text (UTF-8) for a failing run's report.
std::string DescribeRun(const DrawnRun& run);
