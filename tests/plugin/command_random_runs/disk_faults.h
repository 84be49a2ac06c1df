// The disk of a run as drawn, played through the listing's hooks on
// whichever thread lists: openings held (a wait the platform cannot
// abandon, or a read of an empty pipe that a cancel's CancelSynchronousIo
// abandons), reads that fail, folders removed or replaced by a file just
// before their opening, openings that fail with a drawn error, file IDs
// reported as an ancestor's, wider than 64 bits or none at all; what became of
// each drawn fault is kept for the run's account (draw_account.h). It also
// watches what the command does at the disk: a folder opened a second time
// only after a failed read (once), a third time never, and nothing opened by
// a thread once its held call was abandoned (the run was stopping then);
// and it tells the listing watch (listing_watch.h) of every opening, read
// and item.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sizing/listing_hooks.h"
#include "tests/plugin/command_random_runs/drawn_run.h"
#include "tests/plugin/command_random_runs/listing_watch.h"
#include "tests/plugin/command_random_runs/run_log.h"
#include "tests/support/pipe_hold.h"

// A hold as it happened.
struct HoldSeen {
  int item = -1;
  DWORD thread = 0;
  DrawnHold kind = DrawnHold::kNone;
  DWORD start = 0;
  DWORD end = 0;           // 0: not ended
  bool abandoned = false;  // the platform abandoned it (a cancel)
  bool forced = false;     // ended by the test, seconds after the cancel that should have
};

// What became of one folder's drawn faults (by index into the run's faults).
struct FaultPlayed {
  int openings = 0;
  int readsAtFirst = 0;    // reads of its first opening that were reached
  int readsAtSecond = 0;   // reads of its reopening that were reached
  bool held = false;       // its hold began
  bool abandoned = false;  // its hold was abandoned by the platform
  bool changedAtOpen = false;
  bool changedAtReopen = false;
  bool readFailed = false;       // the drawn read of the first opening failed
  bool readFailedAgain = false;  // the drawn read of the reopening failed
  bool openFailed = false;       // its first opening failed with the drawn error
  bool reopenFailed = false;     // its opening after the failed read did
};

class DiskFaults {
 public:
  // hostFolder: the host's folder, ending in a backslash; watch: told of
  // every opening, read and item.
  DiskFaults(const DrawnRun& run, const std::wstring& hostFolder, RunLog& log, ListingWatch& watch);
  ~DiskFaults();
  DiskFaults(const DiskFaults&) = delete;
  DiskFaults& operator=(const DiskFaults&) = delete;

  // Makes the pipes, reads the file IDs of the folders that report an
  // ancestor's, and starts the thread that ends the holds in time. False
  // when it cannot (SetUpFaults says why).
  bool Prepare();
  // Ends the thread that ends the holds.
  void Finish();

  ListingHooks Hooks();
  // The run was cancelled (the first cancel) at this tick.
  void Cancelled(DWORD tick);

  // Under the lock: copies.
  std::vector<HoldSeen> Holds() const;
  std::vector<std::string> Faults() const;
  std::vector<std::string> SetUpFaults() const;
  // By index into the run's faults.
  std::vector<FaultPlayed> Played() const;
  // The tick of the first cancel, 0 when none.
  DWORD CancelTick() const;

 private:
  struct PathState {
    int item = -2;  // -1: the host's folder; -2: no faults drawn
    int openings = 0;
    bool readFailedAtFirst = false;  // a read of its first opening failed (drawn, or abandoned)
    bool changed = false;            // removed or replaced on the disk
  };

  static void BeforeOpen(void* self, const std::wstring& path) noexcept;
  static DWORD OpenError(void* self, const std::wstring& path) noexcept;
  static DWORD BeforeRead(void* self, const std::wstring& path, int read) noexcept;
  // The volume's file IDs as drawn: wide ones alike in their low halves on
  // a file system named "ReFS", or none.
  static void Identity(void* self, const std::wstring& path, FolderIdentity& identity) noexcept;
  static void FileSystem(void* self, const std::wstring& path, std::wstring& name) noexcept;
  static std::uint64_t FileId(void* self, std::uint64_t fileId) noexcept;
  static DWORD WINAPI EndHolds(void* self);

  // Holds the calling thread as drawn for the fault; true when abandoned.
  bool Hold(const DrawnFolderFaults& faults, const std::wstring& path);
  // Removes the folder, or replaces it by a file; false when it could not.
  bool Change(const std::wstring& path, DrawnOpenFault change);
  void Fault(const std::string& what);           // under the lock
  PathState& StateOf(const std::wstring& path);  // under the lock
  // The path below the host's folder, for the log.
  std::string Relative(const std::wstring& path) const;

  size_t IndexOf(const DrawnFolderFaults& faults) const {
    return static_cast<size_t>(&faults - run_.faults.data());
  }

  const DrawnRun& run_;
  RunLog& log_;
  ListingWatch& watch_;
  std::wstring hostFolder_;  // literal, without the final backslash
  mutable SRWLOCK lock_ = SRWLOCK_INIT;
  std::map<std::wstring, PathState> paths_;
  std::vector<std::unique_ptr<PipeHold>> pipes_;  // by index into run_.faults; null: none
  std::vector<HoldSeen> holds_;
  std::vector<bool> released_;  // by hold
  std::map<std::uint64_t, std::uint64_t> fileIds_;
  std::map<DWORD, std::wstring> abandonedThreads_;     // and the folder each was held in
  std::uint64_t unknownIds_ = std::uint64_t{1} << 62;  // stand-ins where a folder's ID is unread
  DWORD abandonTick_ = 0;
  DWORD cancelTick_ = 0;
  bool cancelled_ = false;
  std::vector<std::string> faults_;
  std::vector<std::string> setUpFaults_;
  std::vector<FaultPlayed> played_;
  HANDLE stop_ = nullptr;
  HANDLE thread_ = nullptr;
};
