/*
 * Plays a drawn run's disk faults through the listing hooks that the sizing code calls while it
 * opens and reads folders. The constructor maps each faulty folder's literal path to its drawn
 * item, and `Prepare` creates the pipe holds, reads the file IDs to substitute and starts the
 * `EndHolds` thread. `Prepare` must succeed before a run, and `Finish` ends that thread. Each hook
 * counts the openings and reads of its path under `lock_` and records what was played. It then
 * holds, fails, removes or replaces the folder as drawn. It also logs faults of the command, such
 * as a folder opened after its cancel or opened a third time. The host's timer reports cancels
 * through `Cancelled`, and `EndHolds` then releases holds that are waiting for a cancel.
 */
#include "tests/plugin/command_random_runs/disk_faults.h"

#include "common/handles.h"
#include "sizing/directory_reader.h"
#include "tests/plugin/command_random_runs/exclusive.h"
#include "tests/support/latency_bounds.h"
#include "tests/support/time_scale.h"
#include "tools/host_model/find_handle.h"
#include "tools/host_model/text_conversion.h"

namespace {

// The low half of every 128-bit file ID on a volume drawn with wide IDs.
constexpr std::uint64_t kAlikeLowHalf = 0x5EED;

// A hold until a cancel that the cancel has not ended this long after it,
// or that no cancel came for, is ended by the test (and reported).
constexpr DWORD kAbandonedWithinMs = 5000;
// `EndHolds` scales both bounds with `ScaledMs` before comparing them with tick differences.
constexpr DWORD kCancelWithinMs = 20000;
// An opening on another thread this long after a held call was abandoned
// cannot have started before the run was stopping.
constexpr DWORD kOpeningsSettleMs = 200;

// Strips every trailing backslash but keeps a lone one: `L"C:\\a\\\\"` becomes `L"C:\\a"`. Paths
// with and without a final separator then share one `paths_` entry.
std::wstring WithoutFinalSeparator(std::wstring path) {
  while (path.size() > 1 && path.back() == L'\\') path.pop_back();
  return path;
}

// Removes a file, or a folder with everything in it, by its literal path.
bool RemoveTree(const std::wstring& path) {
  // A path that no longer exists fails, so removing a folder that is already gone reports failure.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return DeleteFileW(path.c_str()) != 0;
  WIN32_FIND_DATAW data;
  // Lists the folder's entries through the same literal path. An empty or unlistable folder skips
  // the loop and goes straight to `RemoveDirectoryW`.
  const FindHandle search = OwnFind(FindFirstFileW((path + L"\\*").c_str(), &data));
  if (search) {
    do {
      const std::wstring name = data.cFileName;
      // Depth first: a file or sub-folder that cannot be removed stops the walk at once, leaving
      // the rest in place.
      if (name != L"." && name != L".." && !RemoveTree(path + L"\\" + name)) return false;
    } while (FindNextFileW(search.get(), &data));
  }
  return RemoveDirectoryW(path.c_str()) != 0;
}

std::uint64_t FileIdOf(const std::wstring& path) {
  // `FILE_FLAG_BACKUP_SEMANTICS` lets a folder be opened for its attributes. The open shares
  // everything so that it does not block the run's own openings.
  const FileHandle folder = OwnFile(CreateFileW(
      path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION information;
  if (!folder || !GetFileInformationByHandle(folder.get(), &information)) return 0;
  // 0 stands for an ID that could not be read. Otherwise the two halves join: high 1 and low 2
  // give 0x100000002.
  return (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
}

}  // namespace

DiskFaults::DiskFaults(const DrawnRun& run, const std::wstring& hostFolder, RunLog& log,
                       ListingWatch& watch)
    : run_(run),
      log_(log),
      watch_(watch),
      hostFolder_(L"\\\\?\\" + WithoutFinalSeparator(hostFolder)),
      played_(run.faults.size()) {
  // The host's folder gets item -1, so it is watched and counted but has no drawn faults of its
  // own.
  paths_[hostFolder_].item = -1;
  for (const DrawnFolderFaults& faults : run.faults) {
    if (faults.item != -1) {
      // Paths are built the way the hooks see them: literal prefix, no final separator.
      paths_[hostFolder_ + L"\\" + RelativePath(run.tree, faults.item)].item = faults.item;
    }
  }
}

DiskFaults::~DiskFaults() {
  Finish();
  if (stop_) CloseHandle(stop_);
}

bool DiskFaults::Prepare() {
  for (const DrawnFolderFaults& faults : run_.faults) {
    // `pipes_` runs parallel to `run_.faults`, with an entry only for the holds that a pipe read
    // ends. Sleep holds get null.
    const bool pipe =
        faults.hold == DrawnHold::kPipeReleased || faults.hold == DrawnHold::kPipeUntilCancel;
    pipes_.push_back(pipe ? std::make_unique<PipeHold>() : nullptr);
  }
  for (size_t i = 0; i < run_.tree.items.size(); ++i) {
    const int ancestor = run_.tree.items[i].reportsIdOf;
    if (ancestor == -1) continue;
    const std::uint64_t id =
        FileIdOf(hostFolder_ + L"\\" + RelativePath(run_.tree, static_cast<int>(i)));
    const std::uint64_t ancestorId =
        FileIdOf(hostFolder_ + L"\\" + RelativePath(run_.tree, ancestor));
    // A folder that reports an ancestor's ID cannot be played without both IDs. The failure is
    // logged as a setup fault, not as the command's.
    if (id == 0 || ancestorId == 0) {
      setUpFaults_.push_back("the file IDs of the folder that reports another's could not be read");
      return false;
    }
    // `FileId` and `Identity` later report the ancestor's ID wherever this folder's own ID comes
    // up.
    fileIds_[id] = ancestorId;
  }
  // A manual-reset event, so that once `Finish` sets it every later wait in `EndHolds` sees it.
  stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (stop_) thread_ = CreateThread(nullptr, 0, EndHolds, this, 0, nullptr);
  if (!thread_) setUpFaults_.push_back("the thread that ends the holds could not be started");
  return thread_ != nullptr;
}

void DiskFaults::Finish() {
  // Idempotent: the destructor calls this again after an explicit `Finish`, or without a
  // successful `Prepare`.
  if (!thread_) return;
  SetEvent(stop_);
  WaitForSingleObject(thread_, INFINITE);
  CloseHandle(thread_);
  thread_ = nullptr;
}

ListingHooks DiskFaults::Hooks() {
  ListingHooks hooks;
  hooks.context = this;
  hooks.beforeOpen = BeforeOpen;
  hooks.openError = OpenError;
  hooks.beforeRead = BeforeRead;
  // Always: the watch counts the items that each listing yields.
  hooks.fileId = FileId;
  // With the IDs as the disk gives them, the volume's own identity and file system name are left
  // to the real calls.
  if (run_.tree.ids != DrawnVolumeIds::kAsTheDiskGives) {
    hooks.identity = Identity;
    hooks.fileSystem = FileSystem;
  }
  return hooks;
}

void DiskFaults::Cancelled(DWORD tick) {
  const Exclusive hold(lock_);
  // Only the first cancel's tick is kept; later cancels do not move it.
  if (!cancelled_) cancelTick_ = tick;
  cancelled_ = true;
}

std::vector<HoldSeen> DiskFaults::Holds() const {
  const Exclusive hold(lock_);
  return holds_;
}

std::vector<std::string> DiskFaults::Faults() const {
  const Exclusive hold(lock_);
  return faults_;
}

std::vector<std::string> DiskFaults::SetUpFaults() const {
  const Exclusive hold(lock_);
  return setUpFaults_;
}

std::vector<FaultPlayed> DiskFaults::Played() const {
  const Exclusive hold(lock_);
  return played_;
}

DWORD DiskFaults::CancelTick() const {
  const Exclusive hold(lock_);
  return cancelled_ ? cancelTick_ : 0;
}

void DiskFaults::Fault(const std::string& what) {
  // Caps the report at 20 messages. Callers hold `lock_`.
  if (faults_.size() < 20) faults_.push_back(what);
}

std::string DiskFaults::Relative(const std::wstring& path) const {
  const std::wstring folder = WithoutFinalSeparator(path);
  // A path outside the host's folder is shown whole. A path inside it is shown relative:
  // `\\?\C:\t\a\b\` under `\\?\C:\t` gives `a\b`.
  if (folder.compare(0, hostFolder_.size(), hostFolder_) != 0) return ToUtf8(folder);
  return folder.size() == hostFolder_.size() ? "the host's folder"
                                             : ToUtf8(folder.substr(hostFolder_.size() + 1));
}

DiskFaults::PathState& DiskFaults::StateOf(const std::wstring& path) {
  return paths_[WithoutFinalSeparator(path)];
}

void DiskFaults::BeforeOpen(void* self, const std::wstring& path) noexcept {
  DiskFaults& disk = *static_cast<DiskFaults*>(self);
  const DWORD now = GetTickCount();
  const DrawnFolderFaults* faults = nullptr;
  int opening = 0;
  {
    const Exclusive hold(disk.lock_);
    PathState& state = disk.StateOf(path);
    // The opening number is taken under the lock, so two threads opening the same path get
    // distinct numbers.
    opening = ++state.openings;
    const std::string name = ToUtf8(path);
    const auto abandoned = disk.abandonedThreads_.find(GetCurrentThreadId());
    // Only the first matching check is reported: reuse of an abandoned thread first, then any
    // opening 200 ms after the first abandon, then one later than `kCancelToEndBoundMs` after the
    // cancel.
    if (abandoned != disk.abandonedThreads_.end()) {
      disk.Fault(name + (WithoutFinalSeparator(path) == abandoned->second
                             ? " opened again after the cancel abandoned its held call"
                             : " opened after the cancel abandoned the same thread's held call"));
    } else if (disk.abandonTick_ != 0 && now - disk.abandonTick_ > kOpeningsSettleMs) {
      disk.Fault(name + " opened " + std::to_string(now - disk.abandonTick_) +
                 " ms after a held call was abandoned: the run was stopping");
    } else if (disk.cancelled_ && now - disk.cancelTick_ > kCancelToEndBoundMs) {
      disk.Fault(name + " opened " + std::to_string(now - disk.cancelTick_) +
                 " ms after the cancel");
    }
    // A second opening is expected only after the first reading failed or the folder was removed
    // or replaced.
    if (opening == 2 && !state.readFailedAtFirst && !state.changed) {
      disk.Fault(name + " opened again though its reading had not failed");
    }
    if (opening == 3) disk.Fault(name + " opened a third time");
    if (state.item != -2) faults = FaultsOf(disk.run_, state.item);
    if (faults) disk.played_[disk.IndexOf(*faults)].openings = opening;
  }
  // The watch sees the opening before any hold or change, and again through `OpeningDone` once
  // they are over.
  disk.watch_.OpeningReached(path, opening);
  // Folders without faults are many in a large run: only the others, and
  // every opening but the first.
  if (faults || opening > 1) {
    disk.log_.Add("disk: opening " + std::to_string(opening) + " of " + disk.Relative(path));
  }
  if (faults) {
    // The hold runs outside `lock_`: `EndHolds` needs that lock to release it.
    if (opening == 1 && faults->hold != DrawnHold::kNone && !faults->holdInRead) {
      disk.Hold(*faults, path);
    }
    // Each opening plays only its own drawn change; a third opening plays none.
    const DrawnOpenFault change = opening == 1   ? faults->atOpen
                                  : opening == 2 ? faults->atReopen
                                                 : DrawnOpenFault::kNone;
    if (change != DrawnOpenFault::kNone) {
      // Changing the disk and logging happen outside the lock, and the result is recorded
      // afterwards.
      const bool done = disk.Change(path, change);
      const Exclusive hold(disk.lock_);
      disk.StateOf(path).changed = true;
      FaultPlayed& played = disk.played_[disk.IndexOf(*faults)];
      (opening == 1 ? played.changedAtOpen : played.changedAtReopen) = done;
    }
  }
  disk.watch_.OpeningDone(path, opening);
}

DWORD DiskFaults::BeforeRead(void* self, const std::wstring& path, int read) noexcept {
  DiskFaults& disk = *static_cast<DiskFaults*>(self);
  const DrawnFolderFaults* faults = nullptr;
  int opening = 0;
  {
    const Exclusive hold(disk.lock_);
    PathState& state = disk.StateOf(path);
    opening = state.openings;
    if (state.item != -2) faults = FaultsOf(disk.run_, state.item);
    if (faults) {
      FaultPlayed& played = disk.played_[disk.IndexOf(*faults)];
      // `read` counts from zero, so read 0 records one read.
      if (opening == 1) played.readsAtFirst = read + 1;
      if (opening == 2) played.readsAtSecond = read + 1;
    }
  }
  DWORD error = ERROR_SUCCESS;
  if (faults) {
    // A hold in a read happens only at the first read of the first opening, and only an abandoned
    // hold turns into a failure.
    if (opening == 1 && read == 0 && faults->hold != DrawnHold::kNone && faults->holdInRead &&
        disk.Hold(*faults, path)) {
      error = ERROR_OPERATION_ABORTED;  // as a read abandoned by the platform fails
    }
    // A read already failed by an abandoned hold does not also play the drawn failure at that
    // read. At the second opening the drawn failure applies as drawn.
    if (error == ERROR_SUCCESS && opening == 1 && read == faults->failRead) error = faults->error;
    if (opening == 2 && read == faults->failReadAgain) error = faults->error;
  }
  if (error != ERROR_SUCCESS) {
    disk.log_.Add("disk: read " + std::to_string(read) + " of opening " + std::to_string(opening) +
                  " of " + disk.Relative(path) + " fails with " + std::to_string(error));
    const Exclusive hold(disk.lock_);
    // An abandoned read also marks the first reading as failed, so the second opening that follows
    // is not reported.
    if (opening == 1) disk.StateOf(path).readFailedAtFirst = true;
    // An abort comes from the hold, not from a drawn read failure, so it is not recorded as one.
    if (error != ERROR_OPERATION_ABORTED) {
      FaultPlayed& played = disk.played_[disk.IndexOf(*faults)];
      if (opening == 1) played.readFailed = true;
      if (opening == 2) played.readFailedAgain = true;
    }
  }
  disk.watch_.Reading(path, opening, read, error);
  return error;
}

DWORD DiskFaults::OpenError(void* self, const std::wstring& path) noexcept {
  DiskFaults& disk = *static_cast<DiskFaults*>(self);
  DWORD error = ERROR_SUCCESS;
  int opening = 0;
  {
    const Exclusive hold(disk.lock_);
    PathState& state = disk.StateOf(path);
    // Paths without drawn faults open normally. Only the first two openings can fail.
    if (state.item == -2) return ERROR_SUCCESS;
    const DrawnFolderFaults* faults = FaultsOf(disk.run_, state.item);
    if (!faults) return ERROR_SUCCESS;
    opening = state.openings;
    FaultPlayed& played = disk.played_[disk.IndexOf(*faults)];
    if (opening == 1 && faults->openError != ERROR_SUCCESS) {
      error = faults->openError;
      played.openFailed = true;
    } else if (opening == 2 && faults->reopenError != ERROR_SUCCESS) {
      error = faults->reopenError;
      played.reopenFailed = true;
    }
  }
  if (error != ERROR_SUCCESS) {
    disk.log_.Add("disk: opening " + std::to_string(opening) + " of " + disk.Relative(path) +
                  " fails with " + std::to_string(error));
  }
  return error;
}

void DiskFaults::Identity(void* self, const std::wstring& path, FolderIdentity& identity) noexcept {
  DiskFaults& disk = *static_cast<DiskFaults*>(self);
  // With no IDs drawn, every folder reports an all-zero identity.
  if (disk.run_.tree.ids == DrawnVolumeIds::kNone) {
    identity.low = 0;
    identity.high = 0;
    return;
  }
  // Every folder's low half alike, listed or open (FileId); the whole ID,
  // its high half here the folder's own 64-bit ID (an ancestor's where the
  // draw says so), still tells them apart.
  std::uint64_t own = FileIdOf(path);
  const Exclusive hold(disk.lock_);
  const auto replaced = disk.fileIds_.find(own);
  if (replaced != disk.fileIds_.end()) own = replaced->second;
  identity.low = kAlikeLowHalf;
  // An unreadable ID gets the next value of a counter, so that two such folders never share an
  // identity.
  identity.high = own != 0 ? own : ++disk.unknownIds_;
}

void DiskFaults::FileSystem(void* self, const std::wstring&, std::wstring& name) noexcept {
  const DiskFaults& disk = *static_cast<DiskFaults*>(self);
  // Only wide IDs change the name; otherwise the name the hook was given stays.
  if (disk.run_.tree.ids == DrawnVolumeIds::kWide) name = L"ReFS";
}

std::uint64_t DiskFaults::FileId(void* self, std::uint64_t fileId) noexcept {
  DiskFaults& disk = *static_cast<DiskFaults*>(self);
  // Called for each listed item, so the watch counts items for every kind of ID.
  disk.watch_.Item();
  if (disk.run_.tree.ids == DrawnVolumeIds::kNone) return 0;
  // With wide IDs every item's 64-bit ID is the same value, and only the 128-bit identity tells
  // folders apart.
  if (disk.run_.tree.ids == DrawnVolumeIds::kWide) return kAlikeLowHalf;
  const auto replaced = disk.fileIds_.find(fileId);
  return replaced == disk.fileIds_.end() ? fileId : replaced->second;
}

bool DiskFaults::Hold(const DrawnFolderFaults& faults, const std::wstring& path) {
  // `faults` must point into `run_.faults`; its offset there indexes `pipes_`.
  const size_t fault = static_cast<size_t>(&faults - run_.faults.data());
  size_t index = 0;
  {
    const Exclusive hold(lock_);
    HoldSeen seen;
    seen.item = faults.item;
    seen.thread = GetCurrentThreadId();
    seen.kind = faults.hold;
    seen.start = GetTickCount();
    holds_.push_back(seen);
    released_.push_back(false);
    // The index is kept rather than a reference, since other threads' holds may reallocate
    // `holds_` during the wait.
    index = holds_.size() - 1;
    played_[IndexOf(faults)].held = true;
  }
  log_.Add("disk: held in " + Relative(path));
  bool abandoned = false;
  if (faults.hold == DrawnHold::kSleep) {
    // A sleep hold always runs its full time and is never abandoned.
    Sleep(faults.holdMs);
  } else {
    abandoned = pipes_[fault]->Hold();
  }
  log_.Add("disk: the hold in " + Relative(path) + (abandoned ? " abandoned" : " ends"));
  const Exclusive hold(lock_);
  HoldSeen& seen = holds_[index];
  seen.end = GetTickCount();
  seen.abandoned = abandoned;
  if (abandoned) {
    // Later openings on this thread, and any opening from 200 ms after the first abandon, are
    // reported by `BeforeOpen`.
    abandonedThreads_[GetCurrentThreadId()] = WithoutFinalSeparator(path);
    if (abandonTick_ == 0) abandonTick_ = seen.end;
    played_[IndexOf(faults)].abandoned = true;
  }
  return abandoned;
}

bool DiskFaults::Change(const std::wstring& path, DrawnOpenFault change) {
  const std::wstring folder = WithoutFinalSeparator(path);
  // For both kinds of change the folder is first removed with everything in it.
  bool done = RemoveTree(folder);
  if (done && change == DrawnOpenFault::kBecomeFile) {
    const FileHandle file =
        OwnFile(CreateFileW(folder.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    DWORD written = 0;
    done = file && WriteFile(file.get(), "abc", 3, &written, nullptr);
  }
  log_.Add("disk: " + Relative(path) +
           (change == DrawnOpenFault::kVanish ? " removed" : " replaced by a file"));
  // A failed removal or replacement is a fault of the test's setup, not of the command.
  if (!done) {
    const Exclusive hold(lock_);
    setUpFaults_.push_back("the disk's play failed: " + ToUtf8(folder) + " could not be " +
                           (change == DrawnOpenFault::kVanish ? "removed" : "replaced"));
  }
  return done;
}

DWORD WINAPI DiskFaults::EndHolds(void* self) {
  DiskFaults& disk = *static_cast<DiskFaults*>(self);
  while (WaitForSingleObject(disk.stop_, 5) == WAIT_TIMEOUT) {
    // The time read under the lock: a hold that began between a reading
    // before it and the lock would be seen as begun in the future, long
    // ago as the ticks' difference goes, and released at once.
    const Exclusive hold(disk.lock_);
    const DWORD now = GetTickCount();
    for (size_t i = 0; i < disk.holds_.size(); ++i) {
      HoldSeen& seen = disk.holds_[i];
      // Skips holds that have ended, that were already released (so `Release` runs only once), or
      // that sleep.
      if (seen.end != 0 || disk.released_[i] || seen.kind == DrawnHold::kSleep) continue;
      const DrawnFolderFaults& faults = *FaultsOf(disk.run_, seen.item);
      bool release = false;
      if (seen.kind == DrawnHold::kPipeReleased) {
        // A released pipe hold ends `holdMs` after it began.
        release = now - seen.start >= faults.holdMs;
      } else {
        const bool late = disk.cancelled_ && now - disk.cancelTick_ >= ScaledMs(kAbandonedWithinMs);
        // A hold that waits for a cancel is released by the test if the cancel came over 5000 ms
        // ago (scaled), or if 20000 ms (scaled) pass with no cancel. `forced` then records that
        // the test ended it.
        release = late || now - seen.start >= ScaledMs(kCancelWithinMs);
        seen.forced = release;
      }
      if (!release) continue;
      disk.released_[i] = true;
      disk.pipes_[static_cast<size_t>(&faults - disk.run_.faults.data())]->Release();
    }
  }
  return 0;
}
