#include "plugin/invocation_flow.h"

#include <windows.h>

#include "common/scope_exit.h"
#include "host/host_generation.h"
#include "host/settings_reader.h"
#include "plugin/plugin_request.h"
#include "present/host_window_guard.h"
#include "present/list_cells.h"
#include "present/size_sort.h"
#include "present/size_text.h"
#include "present/target_cells.h"
#include "resources/texts.h"
#include "sizing/entry_listing.h"
#include "sizing/entry_listing_worker.h"
#include "sizing/folder_entry.h"
#include "sizing/literal_path.h"
#include "sizing/progress_record.h"
#include "sizing/size_pass.h"
#include "sizing/worker_policy.h"

namespace {

const wchar_t* ViewRefusal(HostGeneration generation) {
  switch (generation) {
    case kGeneration2: return kRefuseViewGeneration2;
    case kGeneration4: return kRefuseViewGeneration4;
    default: return kRefuseViewGeneration5;
  }
}

bool IsTargetedFolder(const FolderEntry& entry) { return entry.isFolder && entry.isTarget; }

// The host's key could not be opened for so many of its values: one box for
// each, owned by no window, since the call has not reached its folder, whose
// window owns the plug-in's later windows.
void ShowRegistryErrors(int values) {
  for (int i = 0; i < values; ++i) {
    ::MessageBoxA(nullptr, kRegistryErrorSjis, kRegistryErrorCaptionSjis, MB_OK | MB_ICONERROR);
  }
}

// The listing's stop when the host's thread lists the folder itself.
bool PollKeepsGoing(void* progress) {
  return static_cast<RunProgress*>(progress)->Poll() != ProgressState::kCancelled;
}

NameStyle NameStyleOf(const HostSettings& settings) {
  return NameStyle{settings.FileListUpLow, settings.FolderMark != 0};
}

// Shows a refusal: MessageBoxW owned by owner, captioned with the command's
// name, with the error icon, through the call's guard of the host's window,
// which leaves the window as the host last wanted it. Returns 0, the
// command's result for a refusal.
int Refuse(HostWindowGuard& window, HWND owner, const wchar_t* message) {
  window.MessageBox(owner, message, kCommandCaption, MB_OK | MB_ICONERROR);
  return 0;
}

}  // namespace

int RunFolderSizeCommand(const HostCallRecord* record, const CommandOptions& options) {
  if (!record) return 0;
  // The host's top-level window, for the whole call: the refusals' boxes
  // and the progress dialog alike.
  HostWindowGuard window(record->hwndHost);

  if (!record->folderPath || record->folderPath[0] == '\0') {
    return Refuse(window, record->hwndHost, kRefuseFolder);
  }
  const HostGeneration generation = DetectHostGeneration(record->hwndHost);
  if (generation == kNoHostGeneration) {
    return Refuse(window, record->hwndHost, kRefuseUnknownHost);
  }
  // Every call reads the host's settings afresh, whatever an earlier call read.
  const HostSettingsReading reading = ReadHostSettings(generation);
  ShowRegistryErrors(reading.keyNotOpened);
  const HostSettings& settings = reading.settings;
  if (!settings.ViewModeOk) return Refuse(window, record->hwndHost, ViewRefusal(generation));
  if (settings.SizeColumn == -1) return Refuse(window, record->hwndHost, kRefuseNoSizeColumn);

  const PluginRequest request = BuildPluginRequest(*record);
  // A path that did not convert, or a folder that cannot be entered: listing
  // whatever directory is current would write another folder's figures.
  if (request.folderPath.empty()) return Refuse(window, request.hwndHost, kRefuseFolder);
  // A null whole-folder window is no window: it never holds the focus.
  const bool wholeFolder =
      request.hwndWholeFolder != nullptr && ::GetFocus() == request.hwndWholeFolder;
  if (!::SetCurrentDirectoryW(request.folderPath.c_str())) {
    return Refuse(window, request.hwndHost, kRefuseFolder);
  }
  // The folder of the host's list is current again on every way out from
  // here (a refusal, the end, a cancel, an exception on its way to the
  // export).
  const auto restore =
      OnScopeExit([&request] { ::SetCurrentDirectoryW(request.folderPath.c_str()); });
  // What the run has come to, and its progress, owned by the host's window;
  // its dialog goes with it, before the folder is made current again. Until
  // a worker opens a folder below it, the dialog shows the folder of the
  // host's list.
  const std::wstring literalFolder = ToLiteralPath(request.folderPath);
  ProgressRecord runRecord;
  runRecord.SetFolder(literalFolder);
  const SizeFormat format = SizeFormatOf(settings);
  RunProgress progress(window, runRecord, format, options.ticks);
  // The clock starts now: the dialog is due 1000 ms after the listing of
  // the host's folder begins. That folder is listed by a worker while this
  // thread waits, as the size pass's folders are: a stalled share shows the
  // dialog, and its cancel ends the call.
  progress.Poll();
  EntryListing listing =
      options.sizing.workers == 0
          ? ListFolderEntries(request.folderPath, request.selectedPaths, wholeFolder,
                              NameStyleOf(settings), options.sizing.hooks,
                              EntryListingStop{PollKeepsGoing, &progress})
          : ListFolderEntriesWhileWaiting(request.folderPath, request.selectedPaths, wholeFolder,
                                          NameStyleOf(settings), options.sizing.hooks,
                                          progress.Waits());
  // Cancelled while the folder was listed: nothing is written.
  if (listing.end == ReadingEnd::kStopped) return 1;
  // Only part of the folder: the rest of the list would keep its old texts
  // under a run that looks whole. A folder with nothing there (gone
  // meanwhile) lists empty, and nothing is targeted.
  if (listing.end == ReadingEnd::kUnreadable) {
    progress.CloseDialog();
    return Refuse(window, request.hwndHost, kRefuseFolderUnreadable);
  }
  EntryTable& entries = listing.entries;

  bool anyTarget = false;
  for (const FolderEntry& entry : entries) anyTarget = anyTarget || entry.isTarget;
  if (!anyTarget) {
    progress.CloseDialog();
    return Refuse(window, request.hwndHost, kRefuseNothingTargeted);
  }

  // Size pass: every targeted folder, each walked by its name as listed:
  // the display name may differ in letter case, and where the file system
  // tells letter case apart, that is another folder.
  std::vector<SizeTarget> targets;
  for (FolderEntry& entry : entries) {
    if (!IsTargetedFolder(entry)) continue;
    std::wstring path = literalFolder;
    AppendName(path, entry.listedName);
    targets.push_back({std::move(path), &entry});
  }
  // Each folder's row is written as soon as its figures are final, the rest
  // (cancelled, never begun, or their rows away meanwhile) after the pass,
  // however it ended.
  TargetCells cells(request.hwndList, CellColumns{settings.SizeColumn, settings.CountColumn},
                    format, targets, &progress);
  // The workers, chosen once for the run from where the folder is.
  SizePassOptions sizing = options.sizing;
  if (sizing.workers == kDefaultWorkers) sizing.workers = WorkersForFolder(literalFolder);
  ComputeFolderSizes(targets, runRecord, progress.Waits(), sizing, cells.WhenFinished());
  progress.ShowLinesNow();
  cells.WriteRest();
  if (settings.SortType == 2) {
    SortListBySize(request.hwndList, entries, settings.SortOrder == 0,
                   settings.PriorityFolder != 0);
  }
  return 1;
}

int RunFolderSizeCommandForHost(const HostCallRecord* record,
                                const CommandOptions& options) noexcept {
  try {
    return RunFolderSizeCommand(record, options);
  } catch (...) {
    // The unwinding has closed the dialog and made the folder current.
    return 0;
  }
}
