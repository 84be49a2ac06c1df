// Runs of the command drawn at random from seeds, each checked against an
// oracle and the invariants that hold for every run: faults at the edges
// found by a machine rather than by reading. Each seed draws the tree (its
// shape, names and sizes, links that loop), the host (generation and
// settings, its list, the call), the disk's faults through the listing's
// hooks (openings held, reads that fail, folders that vanish or become
// files) and the host's events at firings of its own timer (cancels, list
// changes, a quit, a resize); the run goes through the real flow with the
// host model's windows and registry (tests/plugin/command_random_runs/).
//
// A failing run prints its seed and everything drawn, and the program goes
// on with the next seed. Which seeds run:
//   VARDEL_RANDOM_RUNS_SEED=N               that seed alone, its draw and its log printed
//     and VARDEL_RANDOM_RUNS_REPEAT=R         R times (the threads interleave otherwise each time)
//   VARDEL_RANDOM_RUNS_FIRST=F and _COUNT=C  the seeds F to F+C-1 (a soak: scripts/soak.sh)
//   neither                                 the fixed set: seeds 1 to kFixedRuns
// (a seed draws the same run on every build; how the threads of a run
// interleave is the machine's). At the end it prints how many runs drew each
// kind of event and in how many it happened.
//
// This program links the command's code directly: the dialog template is in
// its own module, and the disk's faults are the listing's hooks.
//
// Time limit: 60 s (slowest of 10 runs on wine64: 27 s)
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "common/module_handle.h"
#include "tests/plugin/command_random_runs/drawn_run.h"
#include "tests/plugin/command_random_runs/event_tally.h"
#include "tests/plugin/command_random_runs/random_run.h"

namespace {

// The fixed set of the test command: as many seeds as fit its time, fewer
// under emulation.
#if defined(__i386__) || defined(_M_IX86)
constexpr std::uint64_t kFixedRuns = 16;
#else
constexpr std::uint64_t kFixedRuns = 30;
#endif

struct Seeds {
  std::uint64_t first = 1;
  std::uint64_t count = kFixedRuns;
  bool one = false;          // a single seed asked for: its draw is printed
  std::uint64_t repeat = 1;  // runs of each seed
};

bool ReadNumber(const char* name, std::uint64_t& value) {
  const char* text = std::getenv(name);
  if (!text || !*text) return false;
  char* end = nullptr;
  value = std::strtoull(text, &end, 10);
  return *end == '\0';
}

Seeds SeedsToRun() {
  Seeds seeds;
  if (ReadNumber("VARDEL_RANDOM_RUNS_SEED", seeds.first)) {
    seeds.count = 1;
    seeds.one = true;
    ReadNumber("VARDEL_RANDOM_RUNS_REPEAT", seeds.repeat);
    return seeds;
  }
  ReadNumber("VARDEL_RANDOM_RUNS_FIRST", seeds.first);
  ReadNumber("VARDEL_RANDOM_RUNS_COUNT", seeds.count);
  return seeds;
}

// Runs that take the platform's first-use paths (a worker's first thread,
// the first dialog and its cancels, the first message box, the list's
// changes and the window's resizing) before any handle is counted. The
// click on the enabled button comes first among the cancels: this Wine opens
// the mouse's settings keys (Control Panel\Mouse) at a window's first click
// and keeps them open, and a button disabled by a cancel before takes none.
void WarmUp() {
  DrawnRun run;
  DrawnItem folder;
  folder.name = L"a";
  folder.folder = true;
  run.tree.items.push_back(folder);
  run.tree.top.push_back(0);
  run.host.rows.push_back({L"a", {L"", L""}});
  run.host.clock = DrawnClock::kDialogAtSecondPoll;
  run.host.workers = 2;
  DrawnFolderFaults hold;
  hold.item = 0;
  hold.hold = DrawnHold::kSleep;
  hold.holdMs = 300;
  run.faults.push_back(hold);
  int firing = 0;
  for (DrawnEventKind kind :
       {DrawnEventKind::kRefresh, DrawnEventKind::kInsert, DrawnEventKind::kRename,
        DrawnEventKind::kDelete, DrawnEventKind::kResize, DrawnEventKind::kCancelButton,
        DrawnEventKind::kCancelEscape, DrawnEventKind::kCancelClose}) {
    DrawnEvent event;
    event.firing = ++firing;
    event.kind = kind;
    event.label = L"b";
    event.number = 500;
    event.height = 400;
    run.events.push_back(event);
  }
  PlayRun(run, false);
  run.host.targets = DrawnTargets::kSelection;  // nothing selected: a message box
  PlayRun(run, false);
}

}  // namespace

TEST(CommandRandomRuns, EveryRunDrawnFromItsSeedMeetsTheOracle) {
  ModuleHandle = GetModuleHandleW(nullptr);  // the dialog template is in this program
  const Seeds seeds = SeedsToRun();
  WarmUp();
  EventTally tally;
  std::vector<std::uint64_t> failed;
  DWORD slowest = 0;
  for (std::uint64_t runs = 0; runs < seeds.count * seeds.repeat; ++runs) {
    const std::uint64_t seed = seeds.first + runs / seeds.repeat;
    const DrawnRun run = DrawRun(seed);
    if (seeds.one && runs == 0) std::cout << DescribeRun(run);
    const PlayedRun played = PlayRun(run);
    tally.Count(run, played.happened);
    slowest = played.milliseconds > slowest ? played.milliseconds : slowest;
    std::cout << "[ run      ] seed " << seed << (played.Passed() ? " passed" : " FAILED") << ", "
              << played.milliseconds << " ms" << std::endl;
    if (seeds.one && played.Passed()) {
      for (const std::string& line : played.log) std::cout << "  " << line << "\n";
    }
    if (played.Passed()) continue;
    failed.push_back(seed);
    std::string report;
    for (const std::string& line : played.setUp) report += "  test set-up: " + line + "\n";
    for (const std::string& line : played.faults) report += "  " + line + "\n";
    std::string log;
    for (const std::string& line : played.log) log += "  " + line + "\n";
    ADD_FAILURE() << "the run of seed " << seed << " failed:\n"
                  << report << "what it drew:\n"
                  << DescribeRun(run) << "what happened:\n"
                  << log << "rerun it with VARDEL_RANDOM_RUNS_SEED=" << seed;
  }
  tally.Print(std::cout);
  std::cout << "[ runs     ] " << tally.Runs() << " runs, " << failed.size()
            << " failed, the slowest " << slowest << " ms";
  if (!failed.empty()) {
    std::cout << "; failed seeds:";
    for (std::uint64_t seed : failed) std::cout << " " << seed;
  }
  std::cout << std::endl;
  RecordProperty("runs", tally.Runs());
  RecordProperty("failed", static_cast<int>(failed.size()));
}
