#include "plugin/invocation_flow.h"

#include <windows.h>

#include "host/host_generation.h"
#include "host/host_settings.h"
#include "plugin/module_state.h"
#include "plugin/plugin_request.h"
#include "present/list_cells.h"
#include "present/size_sort.h"
#include "resources/texts.h"
#include "sizing/folder_entry.h"
#include "sizing/folder_walker.h"
#include "sizing/literal_path.h"
#include "sizing/progress.h"

namespace {

const wchar_t* ViewRefusal(HostGeneration generation) {
  switch (generation) {
    case 2: return kRefuseViewGeneration2;
    case 4: return kRefuseViewGeneration4;
    default: return kRefuseViewGeneration5;
  }
}

bool IsTargetedFolder(const FolderEntry& entry) { return entry.isFolder && entry.isTarget; }

// Hands the host back as the command found it, on every way out once the
// folder has been entered (a refusal, the end, a cancel, an exception on its
// way to the export): the progress dialog closed with the host's window
// enabled, and the folder current again. Allocates nothing, throws nothing.
class HostRestorer {
 public:
  explicit HostRestorer(const std::wstring& folderPath) : folderPath_(folderPath) {}
  ~HostRestorer() {
    CloseProgressDialog();
    ::SetCurrentDirectoryW(folderPath_.c_str());
  }
  HostRestorer(const HostRestorer&) = delete;
  HostRestorer& operator=(const HostRestorer&) = delete;

 private:
  const std::wstring& folderPath_;  // the request's, which outlives this
};

}  // namespace

int Refuse(HWND owner, const wchar_t* message) {
  ::MessageBoxW(owner, message, kCommandCaption, MB_OK | MB_ICONERROR);
  return 0;
}

int RunFolderSizeCommand(const HostCallRecord* record) {
  if (!record) return 0;
  // Every call starts from the values at load, whatever an earlier call left.
  ResetHostSettings();
  ResetProgress();
  OwnerWindow = nullptr;

  if (!record->folderPath || record->folderPath[0] == '\0') {
    return Refuse(record->hwndHost, kRefuseFolder);
  }
  const HostGeneration generation = DetectHostGeneration(record->hwndHost);
  if (generation != 2 && generation != 4 && generation != 5) {
    return Refuse(record->hwndHost, kRefuseUnknownHost);
  }
  ReadHostSettings(generation);
  if (!HostSettings.ViewModeOk) return Refuse(record->hwndHost, ViewRefusal(generation));
  if (HostSettings.SizeColumn == -1) return Refuse(record->hwndHost, kRefuseNoSizeColumn);

  const PluginRequest request = BuildPluginRequest(*record);
  // A path that did not convert, or a folder that cannot be entered: listing
  // whatever directory is current would write another folder's figures.
  if (request.folderPath.empty()) return Refuse(request.hwndHost, kRefuseFolder);
  // A null whole-folder window is no window: it never holds the focus.
  const bool wholeFolder =
      request.hwndWholeFolder != nullptr && ::GetFocus() == request.hwndWholeFolder;
  if (!::SetCurrentDirectoryW(request.folderPath.c_str())) {
    return Refuse(request.hwndHost, kRefuseFolder);
  }
  const HostRestorer restorer(request.folderPath);
  EntryTable entries = ListFolderEntries(request.folderPath, request.selectedPaths, wholeFolder);
  OwnerWindow = request.hwndHost;

  bool anyTarget = false;
  for (const FolderEntry& entry : entries) anyTarget = anyTarget || entry.isTarget;
  if (!anyTarget) return Refuse(request.hwndHost, kRefuseNothingTargeted);

  // Size pass: one poll per entry; a cancel ends it. Between two walks the
  // dialog shows the folder of the host's list.
  SetProgressFolder(ToLiteralPath(request.folderPath));
  for (FolderEntry& entry : entries) {
    if (PollProgress() == kProgressCancelled) break;
    if (IsTargetedFolder(entry)) ComputeFolderSize(request.folderPath + entry.displayName, entry);
  }
  // Cell pass: every targeted folder, however the size pass ended.
  for (const FolderEntry& entry : entries) {
    if (IsTargetedFolder(entry)) UpdateListCells(entry, request.hwndList);
  }
  if (HostSettings.SortType == 2) {
    SortListBySize(request.hwndList, entries, HostSettings.SortOrder == 0,
                   HostSettings.PriorityFolder != 0);
  }
  return 1;  // the restorer closes the dialog and makes the folder current
}

int RunFolderSizeCommandForHost(const HostCallRecord* record) noexcept {
  try {
    return RunFolderSizeCommand(record);
  } catch (...) {
    // The unwinding has run the restorer: dialog closed, folder current.
    return 0;
  }
}
