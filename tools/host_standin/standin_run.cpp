#include "tools/host_standin/standin_run.h"

#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "plugin/host_call_record.h"
#include "tools/bare_listing/bare_listing.h"
#include "tools/host_model/host_call.h"
#include "tools/host_model/host_settings_key.h"
#include "tools/host_model/host_windows.h"
#include "tools/host_model/message_boxes.h"
#include "tools/host_model/plugin_library.h"
#include "tools/host_model/text_conversion.h"
#include "tools/host_standin/cell_writes.h"
#include "tools/host_standin/console_output.h"
#include "tools/host_standin/host_rows.h"
#include "tools/host_standin/host_window.h"
#include "tools/host_standin/list_printer.h"
#include "tools/host_standin/pump_probe.h"
#include "tools/host_standin/run_timers.h"
#include "tools/host_standin/stored_host_settings.h"
#include "tools/host_standin/window_screenshot.h"

namespace {

// Prefixes the program's name, prints to standard error and gives the status for a run that could
// not be set up, so each setup fault in RunStandin can return through this one call.
int Fail(const std::wstring& message) {
  PrintError(L"host_standin: " + message + L"\n");
  return kExitNoRun;
}

// The full path of a file or folder; empty when it does not fit MAX_PATH.
std::wstring FullPath(const std::wstring& relative) {
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetFullPathNameW(relative.c_str(), MAX_PATH, path, nullptr);
  // GetFullPathNameW returns zero on failure, and returns the size it needs, terminator included,
  // when the buffer is too small; a length of MAX_PATH or more therefore means the path did not
  // fit.
  if (length == 0 || length >= MAX_PATH) return std::wstring();
  return std::wstring(path, length);
}

// The folder's full path as the host's list names it; empty when it is no folder.
std::wstring FullFolderPath(const std::wstring& folder) {
  const std::wstring path = FullPath(folder);
  const DWORD attributes =
      path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(path.c_str());
  // A path that cannot be resolved, a path that does not exist and a plain file all give an empty
  // result, which RunStandin reports as not a folder.
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return std::wstring();
  }
  return path;
}

// Shift-JIS bytes, as the plug-in hands them over, as a wide text.
std::wstring FromShiftJis(const char* text) { return FromCodePage(text, 932); }

void PrintFunctionInfo(GetFunctionInfoFunction getFunctionInfo) {
  // The buffers are zeroed so that one the plug-in leaves unwritten reads as an empty text.
  char information[256] = {};
  char copyright[81] = {};
  WORD version = 0;
  if (!getFunctionInfo(information, copyright, &version)) {
    PrintOut(L"GetFunctionInfo returned 0\n");
    return;
  }
  // The description line, then the command's name.
  const std::wstring text = FromShiftJis(information);
  // With no newline, find gives npos, so substr(0, npos) prints the whole text as the plug-in line
  // and no command line follows.
  const size_t lineEnd = text.find(L'\n');
  PrintOut(L"plug-in:   " + text.substr(0, lineEnd) + L"\n");
  if (lineEnd != std::wstring::npos) PrintOut(L"command:   " + text.substr(lineEnd + 1) + L"\n");
  PrintOut(L"copyright: " + FromShiftJis(copyright) + L"\n");
  PrintOut(L"version:   " + std::to_wstring(version) + L"\n");
}

// Puts the keyboard focus where the host has it for the chosen targets.
bool SetTargets(const HostWindows& windows, const std::vector<HostRow>& rows,
                const std::vector<std::wstring>& selection) {
  ::SetForegroundWindow(windows.Host());
  // With no selection, the host targets the whole folder through the focus on its whole-folder
  // window; the result checks that the focus really landed there.
  if (selection.empty()) {
    ::SetFocus(windows.WholeFolder());
    return ::GetFocus() == windows.WholeFolder();
  }
  // A count below the number of names means that some name matched no row; the run still goes on,
  // because SetHostCall builds the paths from the names themselves.
  const int selected = SelectRowsByName(windows.List(), rows, selection);
  if (selected < static_cast<int>(selection.size())) {
    PrintError(L"host_standin: not every selected name is an item of the folder "
               L"(letter case counts); the plug-in gets the paths all the same\n");
  }
  // With a selection, success means that the list, not the whole-folder window, holds the focus.
  return ::GetFocus() == windows.List();
}

// Sets the call on the folder (a full path) with the full paths of the
// selected items. Returns false with a description in *error when a path has
// no exact ANSI form or does not fit its 260 bytes with the terminator.
bool SetHostCall(const HostWindows& windows, const std::wstring& folder,
                 const std::vector<std::wstring>& selectedNames, HostCall* call,
                 std::wstring* error) {
  // The folder's path must have an exact ANSI form; only the selected items' paths are checked
  // against the slot size below.
  std::string folderPath;
  if (!ToAnsi(folder, &folderPath)) {
    *error = L"the folder's path cannot be written in the system code page: " + folder;
    return false;
  }
  std::wstring prefix = folder;
  // A folder that already ends in a backslash, such as a root like C:\, gets no second one, so a
  // name joins as C:\name.
  if (prefix.empty() || prefix.back() != L'\\') prefix += L'\\';
  std::vector<std::string> selectedPaths;
  for (const std::wstring& name : selectedNames) {
    const std::wstring path = prefix + name;
    std::string ansi;
    if (!ToAnsi(path, &ansi)) {
      *error = L"the path cannot be written in the system code page: " + path;
      return false;
    }
    // The slot's bytes include the terminator, so with 260 bytes the longest path accepted has 259
    // ANSI bytes and one of exactly 260 is refused.
    if (ansi.size() >= static_cast<size_t>(kSelectedPathSlotBytes)) {
      *error = L"the path does not fit 260 bytes: " + path;
      return false;
    }
    selectedPaths.push_back(ansi);
  }
  // An empty selection gives an empty path list, which matches the focus that SetTargets put on
  // the whole-folder window.
  return call->Set(windows.Host(), windows.WholeFolder(), windows.List(), folderPath,
                   selectedPaths);
}

// What the plug-in's message boxes said, one line each.
void PrintMessageBoxes(const std::vector<RecordedMessageBox>& boxes) {
  for (const RecordedMessageBox& box : boxes) {
    std::wstring text = box.text;
    // Newlines become spaces so that each box keeps to one output line.
    for (wchar_t& c : text) {
      if (c == L'\n') c = L' ';
    }
    PrintOut(L"message box [" + box.caption + L"]: " + text + L"\n");
  }
}

// The full paths of the folders that the call targets: every folder of the
// list, or the selected ones.
std::vector<std::wstring> TargetedFolders(const std::wstring& folder,
                                          const std::vector<HostRow>& rows,
                                          const std::vector<std::wstring>& selection) {
  std::wstring prefix = folder;
  if (prefix.empty() || prefix.back() != L'\\') prefix += L'\\';
  std::vector<std::wstring> folders;
  for (const HostRow& row : rows) {
    // An empty selection targets every row; otherwise a row is targeted only when a selected name
    // equals its name exactly, letter case included, and only folders are kept.
    bool targeted = selection.empty();
    for (const std::wstring& name : selection) targeted = targeted || name == row.fileName;
    if (row.isFolder && targeted) folders.push_back(prefix + row.fileName);
  }
  return folders;
}

std::wstring Milliseconds(double ms) {
  wchar_t text[32];
  // One decimal: 12.345 prints as "12.3 ms".
  std::swprintf(text, 32, L"%.1f ms", ms);
  return text;
}

// The yardstick of a run's time: the targeted folders' trees listed the
// platform's plain way (tools/bare_listing), timed on RunClockMs; the
// current directory as it was afterwards.
struct BareListing {
  double ms = 0;
  BareSums sums;
};

// The current directory is read before the timing and set back after it; when it does not fit
// MAX_PATH it is left as the listing left it.
BareListing ListTreesBare(const std::vector<std::wstring>& folders) {
  wchar_t cwd[MAX_PATH];
  const DWORD cwdLength = ::GetCurrentDirectoryW(MAX_PATH, cwd);
  BareListing listing;
  const double start = RunClockMs();
  // The sums of every targeted tree add up in one BareSums, and the time covers the whole loop,
  // not each folder.
  for (const std::wstring& folder : folders) ListTreeBare(folder, listing.sums);
  listing.ms = RunClockMs() - start;
  if (cwdLength > 0 && cwdLength < MAX_PATH) ::SetCurrentDirectoryW(cwd);
  return listing;
}

// The lines of the measures that the options ask for, after the result.
// bareBefore and bareAfter: the yardstick timed just before DoProcess and
// just after it, so that a change in the machine's speed during the run
// shows, and the ratio is to their mean.
void PrintMeasures(const StandinOptions& options, double runMs, const BareListing& bareBefore,
                   const BareListing& bareAfter, const HostTimerTicks& ticks, double callStart,
                   double callEnd, const CellWrites& cells, const PumpGaps& pumps) {
  if (options.timeRun) {
    // Bare listings of 40.0 and 60.0 ms give a mean of 50.0, and a run of 125.0 ms then prints a
    // ratio of 2.50; a mean of zero prints 0.00 and divides by nothing.
    const double bareMs = (bareBefore.ms + bareAfter.ms) / 2;
    wchar_t ratio[32];
    std::swprintf(ratio, 32, L"%.2f", bareMs > 0 ? runMs / bareMs : 0.0);
    PrintOut(L"DoProcess:    " + Milliseconds(runMs) + L"\n");
    PrintOut(L"bare listing: " + Milliseconds(bareMs) + L" (" + Milliseconds(bareBefore.ms) +
             L" before DoProcess, " + Milliseconds(bareAfter.ms) + L" after), " +
             std::to_wstring(bareAfter.sums.listed) + L" folders and " +
             std::to_wstring(bareAfter.sums.files) + L" files of the targeted trees\n");
    PrintOut(L"DoProcess / bare listing: " + std::wstring(ratio) + L"\n");
  }
  if (options.hostTimerMs > 0) {
    std::wstring line = L"host timer:   every " + std::to_wstring(options.hostTimerMs) + L" ms, " +
                        std::to_wstring(ticks.count) + L" ticks during DoProcess";
    // Tick times are read against callStart and callEnd, giving the delay to the first tick and
    // the quiet time after the last one.
    if (ticks.count > 0) {
      line += L"; the first " + Milliseconds(ticks.first - callStart) +
              L" after the call, the longest gap between two " + Milliseconds(ticks.longestGap) +
              L", the last " + Milliseconds(callEnd - ticks.last) + L" before the return";
    }
    PrintOut(line + L"\n");
  }
  // These are the same two options for which RunStandin watches the list's cells, so the cell
  // counts are filled whenever this prints.
  if (options.cancelAtCell > 0 || options.timeRun) {
    std::wstring line = L"size cells:   " + std::to_wstring(cells.sizeCells) + L" written";
    if (cells.sizeCells > 0) {
      line += L", the first " + Milliseconds(cells.firstCellMs - callStart) + L" and the last " +
              Milliseconds(cells.lastCellMs - callStart) + L" after the call";
    }
    PrintOut(line + L"\n");
    const auto part = [](const wchar_t* name, const ListMessageTime& time) {
      return std::wstring(name) + L" " + Milliseconds(time.ms) + L" (" +
             std::to_wstring(time.messages) + L")";
    };
    PrintOut(L"in the list:  " + part(L"painting", cells.painting) + L", " +
             part(L"writes", cells.writes) + L", " + part(L"reads", cells.reads) + L", " +
             part(L"WM_SETREDRAW", cells.redraw) + L", " + part(L"sorting", cells.sorting) + L", " +
             part(L"other", cells.other) + L"\n");
    // A zero sortEndMs means that no sort was seen, and the sort line is left out.
    if (cells.sortEndMs > 0) {
      PrintOut(L"sort:         began " + Milliseconds(cells.sortStartMs - callStart) +
               L" after the call, ended " + Milliseconds(callEnd - cells.sortEndMs) +
               L" before the return\n");
    }
  }
  if (options.pumpGaps) {
    std::wstring line =
        L"pumps:        " + std::to_wstring(pumps.pumps) + L" seen while the dialog was up";
    if (pumps.pumps > 0) {
      line += L", the longest gap between two " + Milliseconds(pumps.longestGap) + L", the last " +
              Milliseconds(callEnd - pumps.lastPump) + L" before the return";
    }
    PrintOut(line + L"\n");
    if (pumps.endBegan > 0) {
      // The end of the run is dated from the posted cancel click when there was one, else from the
      // dialog announcing the end, else from the totals' last change.
      const wchar_t* sign = options.cancelAtCell > 0 && cells.cancelPosted ? L"the click"
                            : pumps.endSaid                                ? L"the dialog saying so"
                                            : L"the totals' last change";
      PrintOut(L"end:          from " + std::wstring(sign) + L", " +
               Milliseconds(callEnd - pumps.endBegan) + L" before the return: " +
               std::to_wstring(pumps.endPumps) + L" pumps, the longest gap between two " +
               Milliseconds(pumps.endLongestGap) + L"\n");
    } else {
      PrintOut(L"end:          not seen\n");
    }
  }
  if (options.cancelAtCell > 0) {
    if (cells.cancelPosted) {
      PrintOut(L"cancel:       clicked at size cell " + std::to_wstring(cells.cancelAtCell) +
               L", " + Milliseconds(cells.cancelAtMs - callStart) + L" after the call" +
               L"; DoProcess returned " + Milliseconds(callEnd - cells.cancelAtMs) +
               L" after the click\n");
    } else {
      PrintOut(L"cancel:       not clicked: no progress dialog at size cell " +
               std::to_wstring(options.cancelAtCell) + L" or later\n");
    }
  }
}

}  // namespace

int RunStandin(const StandinOptions& given) {
  // The folder is resolved first, so that the window title, the call and the targeted paths all
  // use its full form.
  const std::wstring folder = FullFolderPath(given.folder);
  if (folder.empty()) return Fail(L"not a folder: " + given.folder);
  // The plug-in moves the current directory: fix what relative paths mean now.
  StandinOptions options = given;
  for (std::wstring* path :
       {&options.screenshot, &options.dialogScreenshot, &options.runScreenshot, &options.dllPath}) {
    // An empty path means that the output is not wanted and stays empty; a path FullPath cannot
    // resolve ends the run.
    if (path->empty()) continue;
    *path = FullPath(*path);
    if (path->empty()) return Fail(L"a path is too long");
  }

  std::vector<HostRow> rows;
  // The rows are listed once and then serve the list, the selection check and the targeted
  // folders.
  if (!ListHostRows(folder, options, &rows)) return Fail(L"cannot list " + folder);
  // The settings stay in the host's key for the run and go with the key.
  HostSettingsKey settings(options.generation);
  // An invalid key and a failed write both end in the same message naming the key's path.
  if (!settings.Valid() || !settings.Write(StoredHostSettings(options))) {
    return Fail(L"cannot write the host's settings to HKCU\\" +
                FromUtf8(HostSettingsKeyPath(options.generation)));
  }

  const ListColumns columns = MakeListColumns(options.columnCodes);
  const HostWindows windows(options.generation, HostWindowTitle(options.generation, folder));
  if (!windows.Valid() || !ShowHostWindow(windows, folder, columns)) {
    return Fail(L"cannot create the host's windows");
  }
  if (!FillHostList(windows.List(), rows, columns)) return Fail(L"the list refused a row");
  // Lets the new windows handle the messages that creating and filling them queued, before the
  // plug-in is loaded.
  PumpPendingMessages();

  // An empty dllPath means Vardel.dll in the program's folder; a given one was made a full path
  // above.
  const std::wstring dllPath =
      options.dllPath.empty() ? ProgramFolder() + L"Vardel.dll" : options.dllPath;
  const PluginLibrary plugin(dllPath);
  // A null module means that loading failed, with the error code from LoadError; a module that
  // loaded but lacks an export fails Loaded() instead.
  if (!plugin.Module()) {
    return Fail(L"cannot load " + dllPath + L" (error " + std::to_wstring(plugin.LoadError()) +
                L")");
  }
  if (!plugin.Loaded()) return Fail(dllPath + L" lacks an export");
  PrintFunctionInfo(plugin.GetFunctionInfo);

  // The focus or selection is set after the plug-in has loaded and before the call record is
  // built.
  if (!SetTargets(windows, rows, options.selection)) {
    return Fail(L"cannot put the keyboard focus on the host's window");
  }
  HostCall call;
  std::wstring error;
  if (!SetHostCall(windows, folder, options.selection, &call, &error)) return Fail(error);
  PrintOut(L"folder:    " + folder + L"\n");
  PrintOut(L"targets:   " +
           std::wstring(options.selection.empty() ? L"the whole folder" : L"the selection") +
           L"\n\n");

  // The yardstick, in this process, on the same folders, just before the run
  // and just after it.
  const std::vector<std::wstring> targeted = TargetedFolders(folder, rows, options.selection);
  // Taken after every other step of setup, so that the yardstick runs as close to the call as it
  // can.
  const BareListing bareBefore = options.timeRun ? ListTreesBare(targeted) : BareListing{};

  int result = 0;
  bool cancelPressed = false;
  bool dialogShot = false;
  double callStart = 0;
  double callEnd = 0;
  CellWrites cells;
  PumpGaps pumps;
  {
    const MessageBoxRecorder boxes;
    StartRunTimers(windows.Host(), options);
    if (options.pumpGaps && !StartPumpProbe(windows.Host())) {
      return Fail(L"cannot probe the plug-in's pumps");
    }
    // The list watched for the measures, not otherwise.
    const bool watchList = options.cancelAtCell > 0 || options.timeRun;
    if (watchList && !WatchCellWrites(windows.Host(), windows.List(), columns.sizeColumn,
                                      options.cancelAtCell)) {
      return Fail(L"cannot watch the list's cells");
    }
    HostCallRecord record = call.Record();
    // callStart and callEnd bracket DoProcess alone, so runMs excludes the setup and the watchers'
    // stopping.
    callStart = RunClockMs();
    result = plugin.DoProcess(&record);
    callEnd = RunClockMs();
    // The watchers stop right after the return, before anything prints, so their measures end with
    // the call.
    if (watchList) cells = StopWatchingCellWrites(windows.List());
    // Passing the click time lets the probe measure the end phase from the click; zero means that
    // no click was posted.
    if (options.pumpGaps) pumps = StopPumpProbe(cells.cancelPosted ? cells.cancelAtMs : 0);
    // Reports whether the timer pressed the cancel button and whether the dialog screenshot was
    // taken.
    StopRunTimers(windows.Host(), &cancelPressed, &dialogShot);
    PrintMessageBoxes(boxes.Boxes());
  }
  const HostTimerTicks ticks = HostTimerTicksOfRun();
  const BareListing bareAfter = options.timeRun ? ListTreesBare(targeted) : BareListing{};
  // Handles what the run left queued before the list is read back.
  PumpPendingMessages();

  // The list is read back from the control, so it shows what the plug-in wrote into it.
  PrintOut(FormatHostList(ReadHostList(windows.List(), columns), columns));
  if (cancelPressed) PrintOut(L"\nthe progress dialog's cancel button was pressed\n");
  // A cancel was asked for, but the timer found no dialog to press.
  if (options.cancelAfterMs >= 0 && !cancelPressed) {
    PrintOut(L"\nno progress dialog to cancel: the run ended first\n");
  }
  // One flag covers both the dialog screenshot and the run screenshot, so when it is false each
  // requested file is reported as not written.
  for (const std::wstring* shot : {&options.dialogScreenshot, &options.runScreenshot}) {
    if (shot->empty() || dialogShot) continue;
    PrintError(L"host_standin: no screenshot of the progress dialog was taken; " + *shot +
               L" was not written\n");
  }
  PrintOut(L"\nDoProcess returned " + std::to_wstring(result) + L"\n");
  PrintMeasures(options, callEnd - callStart, bareBefore, bareAfter, ticks, callStart, callEnd,
                cells, pumps);

  // A failed window screenshot is printed but does not change the exit status.
  if (!options.screenshot.empty() && !SaveWindowPng(windows.Host(), options.screenshot, &error)) {
    PrintError(L"host_standin: " + error + L"\n");
  }
  // Any result other than 1, not only 0, counts as refused.
  return result == 1 ? kExitRan : kExitRefused;
}
