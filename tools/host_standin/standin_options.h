// The stand-in's command line: which host generation to play, the settings
// that host has stored, and what to do around the one run.
#pragma once

#include <string>
#include <vector>

#include "host/host_generation.h"

// Column codes as the host stores them in CLVI<n>.
inline constexpr int kColumnCodeSize = 1;
inline constexpr int kColumnCodeCount = 2;
inline constexpr int kColumnCodeItems = 6;

struct StandinOptions {
  HostGeneration generation = kGeneration5;
  int view = -1;  // ViewMode to store; -1: the view the generation needs
  std::vector<int> columnCodes = {kColumnCodeSize, kColumnCodeCount};  // list columns 1, 2, ...
  int sizeUnit = 1024;                  // 0: plain bytes; 1024 or 1000: scaled, with a unit
  bool kbOnly = false;                  // scale to KB at most
  bool twoDecimals = true;              // scaled sizes with two decimals
  bool folderMark = false;              // folder names end in a backslash
  int letterCase = 0;                   // FileListUpLow: 0 as on disk, 1 upper case, 2 lower case
  bool sortBySize = true;               // SortType 2; otherwise the host sorts by name (0)
  bool descending = true;               // SortOrder 1; ascending is 0
  bool foldersFirst = true;             // PriorityFolder
  std::vector<std::wstring> selection;  // names to select; empty: the whole folder
  int cancelAfterMs = -1;               // press the dialog's cancel button this long into the run
  std::wstring screenshot;              // PNG of the host window after the run
  std::wstring dialogScreenshot;        // PNG of the progress dialog during the run
  std::wstring runScreenshot;           // PNG of the host window and the dialog, at the same time
  int dialogScreenshotAfterMs = 1500;
  // For measuring the run:
  int hostTimerMs = 0;    // a timer of the host window at this period during the run; 0: none
  int cancelAtCell = 0;   // post the dialog's cancel click at the plug-in's Nth size cell; 0: never
  bool timeRun = false;   // time DoProcess, the bare listing of the targeted folders, the list
  bool pumpGaps = false;  // see the plug-in's pumps from outside (tools/host_standin/pump_probe.h)
  std::wstring dllPath;   // empty: Vardel.dll beside the program
  std::wstring folder;    // the folder the host's list shows
  bool help = false;
};

// Parses the arguments after the program name. Returns false and describes
// the fault in *error for an unknown option, a missing or malformed value, a
// combination the host cannot have (units of 1000 bytes outside generation
// 2), or a missing folder (unless --help was given).
bool ParseStandinOptions(const std::vector<std::wstring>& arguments, StandinOptions* options,
                         std::wstring* error);

// The text that --help prints.
const wchar_t* StandinUsage();
