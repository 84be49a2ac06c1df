// What the listing's hooks see of the walks as they happen: which folder
// each thread opens and reads and how many items each listing yields, and
// from that, as the oracle's walks (expected_walk.h) say each folder's
// listing ends, when it ended: a listed folder at the read after its last
// item, one left out at its opening or at the first read of the file that
// stands there, a link to a folder seen before at its opening, a failing
// one at its last failed read. So, for every target: when its own folder's
// opening was reached (it began), and when its walk ended (its last
// folder's end, its failure, or its sum reaching 2^64 - 1); and when every
// walk had ended (the pass's end).
//
// It also checks that every path the command opens is one that some walk
// opens (a path in another form than the walks', say, would meet none of
// the drawn faults), and counts the threads that list.
#pragma once

#include <windows.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/plugin/command_random_runs/expected_targets.h"
#include "tests/plugin/command_random_runs/run_log.h"

// How a target's walk ended.
enum class WalkEnd { kNotEnded, kAllListed, kFailure, kSaturation };

struct WalkSeen {
  DWORD opened = 0;  // the tick at which its own folder's opening was reached; 0: never
  bool began = false;
  WalkEnd end = WalkEnd::kNotEnded;
  DWORD ended = 0;   // the tick of its end
  int endsSeen = 0;  // folders whose listing ended
  int endsNeeded = 0;
};

class ListingWatch {
 public:
  // run: its tree (the host's folder's items) and faults; literalHostFolder:
  // "\\?\" and the host's folder, without a final backslash; hostThread:
  // the thread that calls the command.
  ListingWatch(const DrawnRun& run, const ExpectedEntries& expected,
               const std::wstring& literalHostFolder, DWORD hostThread, RunLog& log);
  ListingWatch(const ListingWatch&) = delete;
  ListingWatch& operator=(const ListingWatch&) = delete;

  // From the hooks, on the thread that lists (any thread): an opening
  // reached (before anything that holds it), an opening done with (after
  // the disk's play: a folder removed there is gone), a read about to be
  // made (error: what the hook makes it fail with, or ERROR_SUCCESS), an
  // item yielded.
  void OpeningReached(const std::wstring& path, int opening);
  void OpeningDone(const std::wstring& path, int opening);
  void Reading(const std::wstring& path, int opening, int read, DWORD error);
  void Item();

  std::vector<WalkSeen> Walks() const;
  // The tick at which every walk had ended; false while one has not.
  bool PassEnded(DWORD* tick = nullptr) const;
  // The host's folder was listed to its end.
  bool HostFolderListed(DWORD* tick = nullptr) const;
  // Threads other than the host's that opened a folder.
  int ListingThreads() const;
  // The most reads of one listing, the last read included.
  int MostReads() const;
  // The tree items whose folder (the host's: -1) was listed to its end.
  std::set<int> ListedFolders() const;
  // Paths opened that no walk opens, one line each.
  std::vector<std::string> Faults() const;

 private:
  struct PathWatch {
    int target = -1;                         // -1: the host's folder
    const ExpectedFolder* folder = nullptr;  // null for the host's folder
    int items = 0;                           // the items its listing yields
    int endOpening = 1;
    bool ended = false;
  };
  struct ThreadState {
    PathWatch* path = nullptr;
    int opening = 0;
    bool reading = false;
    int items = 0;
    int reads = 0;
  };

  PathWatch* Find(const std::wstring& path);  // under the lock
  void End(PathWatch& path, DWORD now);       // under the lock
  void Fault(const std::string& what);        // under the lock

  const ExpectedEntries& expected_;
  DWORD hostThread_;
  RunLog& log_;
  mutable SRWLOCK lock_ = SRWLOCK_INIT;
  std::map<std::wstring, PathWatch> paths_;
  std::map<DWORD, ThreadState> threads_;
  std::set<DWORD> listers_;
  std::vector<WalkSeen> walks_;
  std::vector<std::uint64_t> sums_;  // by target: the bytes of its folders listed so far
  bool hostFolderListed_ = false;
  DWORD hostFolderListedTick_ = 0;
  int walksEnded_ = 0;
  DWORD passEnded_ = 0;
  bool passEndedSeen_ = false;
  int mostReads_ = 0;
  std::set<int> listedFolders_;
  std::vector<std::string> faults_;
};
