// Runs of the command drawn at random from seeds, each checked against an
// oracle and the invariants that hold for every run: faults at the edges
// found by a machine rather than by reading. Each seed draws what it aims at
// (run_aim.h), the tree (its shape, names and sizes, links that loop or lead
// nowhere), the host (generation and what it stores, its list, the call),
// the disk's faults through the listing's hooks (openings held, reads that
// fail, folders that vanish or become files) and the host's events at
// firings of its own timer (cancels, list changes, a quit, a resize, a
// nested call); the run goes through the real flow with the host model's
// windows and registry (tests/plugin/command_random_runs/). Every drawn
// fault and event is accounted for: happened, or impossible for a stated
// reason; one that should have happened and did not fails the run.
//
// A failing run prints its seed and everything drawn, and the program goes
// on with the next seed. Which seeds run:
//   VARDEL_RANDOM_RUNS_SEED=N               that seed alone, its draw and its log printed
//     and VARDEL_RANDOM_RUNS_REPEAT=R         R times (the threads interleave otherwise each time)
//   VARDEL_RANDOM_RUNS_FIRST=F and _COUNT=C  the seeds F to F+C-1 (a soak: scripts/soak.sh)
//   neither                                 the fixed set (below), the same on every build
//   VARDEL_RANDOM_RUNS_DRAW_ONLY=1 besides  the seeds' draws printed, none played
// (a seed draws the same run on every build; how the threads of a run
// interleave is the machine's; seeds may be written in hexadecimal, 0x...).
// At the end it prints how many runs drew each kind of thing and in how many
// it happened; the fixed set must have made every kind happen.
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
#include <iterator>
#include <string>
#include <vector>

#include "common/module_handle.h"
#include "tests/plugin/command_random_runs/drawn_run.h"
#include "tests/plugin/command_random_runs/event_tally.h"
#include "tests/plugin/command_random_runs/random_run.h"
#include "tests/plugin/command_random_runs/run_aim.h"
#include "tools/host_model/host_windows.h"
#include "tools/host_model/message_boxes.h"

namespace {

// The fixed set of the test command, the same on both builds: each seed
// aims at several edges at once (run_aim.h), so that a few runs reach every
// kind of fault, event and edge, the rare interleavings among them forced
// rather than hoped for; the numbers were chosen (among the first few
// hundred of each) so that the plain draws cover the rest: generations,
// clocks, worker counts, the host's settings, links, long paths. Two seeds
// without aims of their own choosing follow.
const std::uint64_t kFixedSet[] = {
    AimedSeed(kAimLarge | kAimSort | kAimEveryEvent, 233),
    AimedSeed(kAimHugeSums | kAimSort | kAimDanglingLinks, 201),
    AimedSeed(kAimNetwork | kAimEveryFault, 61),
    // No cancel: every worker of the network drive is seen listing folders,
    // however late the busy machine lets them start.
    AimedSeed(kAimNetwork, 3),
    AimedSeed(kAimNested | kAimCancelAtOwnOpening | kAimOtherAlphabets, 26),
    AimedSeed(kAimRefused, 227),
    AimedSeed(kAimRefused | kAimStaleSelection, 23),
    AimedSeed(kAimStaleSelection | kAimDanglingLinks, 300),
    AimedSeed(kAimHostThread | kAimEveryFault | kAimStoredNothing, 208),
    AimedSeed(kAimFailureThenCancel | kAimOtherAlphabets, 1),
    AimedSeed(kAimEveryEvent | kAimNested | kAimEveryFault, 6),
    AimedSeed(kAimCancelAtOwnOpening | kAimSort | kAimStoredNothing, 1),
    AimedSeed(kAimFailureThenCancel | kAimEveryFault | kAimSort, 1),
    AimedSeed(kAimErrorsByCause | kAimNoIds | kAimHostWindow | kAimEveryEvent | kAimDanglingLinks,
              1),
    AimedSeed(kAimErrorsByCause | kAimWideIds | kAimHostWindow | kAimLarge, 1),
    AimedSeed(kAimErrorsByCause | kAimEveryFault | kAimSort, 2),
    4,
    1,
};

struct Seeds {
  std::vector<std::uint64_t> list;
  bool fixed = false;
  bool one = false;          // a single seed asked for: its draw is printed
  bool drawOnly = false;     // the draws printed, none played
  std::uint64_t repeat = 1;  // runs of each seed
};

bool ReadNumber(const char* name, std::uint64_t& value) {
  const char* text = std::getenv(name);
  if (!text || !*text) return false;
  char* end = nullptr;
  value = std::strtoull(text, &end, 0);
  return *end == '\0';
}

Seeds SeedsToRun() {
  Seeds seeds;
  std::uint64_t drawOnly = 0;
  seeds.drawOnly = ReadNumber("VARDEL_RANDOM_RUNS_DRAW_ONLY", drawOnly) && drawOnly != 0;
  std::uint64_t seed = 0;
  if (ReadNumber("VARDEL_RANDOM_RUNS_SEED", seed)) {
    seeds.list = {seed};
    seeds.one = true;
    ReadNumber("VARDEL_RANDOM_RUNS_REPEAT", seeds.repeat);
    return seeds;
  }
  std::uint64_t first = 1;
  std::uint64_t count = 0;
  const bool fromFirst = ReadNumber("VARDEL_RANDOM_RUNS_FIRST", first);
  if (ReadNumber("VARDEL_RANDOM_RUNS_COUNT", count) || fromFirst) {
    if (count == 0) count = 1000;
    for (std::uint64_t i = 0; i < count; ++i) seeds.list.push_back(first + i);
    return seeds;
  }
  seeds.list.assign(std::begin(kFixedSet), std::end(kFixedSet));
  seeds.fixed = true;
  return seeds;
}

// The platform's own first-use paths, taken before any handle is counted:
// a window resized (this Wine's window code opens registry keys of its own
// at the first resize of the process), another window activated, a message
// box, and runs that take a worker's first thread, the first dialog and its
// cancels, the list's changes. The click on the enabled button comes first
// among the cancels: this Wine opens the mouse's settings keys (Control
// Panel\Mouse) at a window's first click and keeps them open, and a button
// disabled by a cancel before takes none.
void WarmUp() {
  {
    const HostWindows windows(kGeneration5);
    SetWindowPos(windows.Host(), nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
    SetWindowPos(windows.Host(), nullptr, 0, 0, 660, 320, SWP_NOMOVE | SWP_NOZORDER);
    SetActiveWindow(windows.Host());
    MessageBoxRecorder boxes;
    MessageBoxW(windows.Host(), L"warm-up", L"warm-up", MB_OK | MB_ICONHAND);
  }
  DrawnRun run;
  DrawnItem folder;
  folder.name = L"a";
  folder.folder = true;
  run.tree.items.push_back(folder);
  run.tree.top.push_back(0);
  run.host.rows.push_back({L"a", {L"", L""}});
  run.host.stored.viewMode = 5;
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
  if (seeds.drawOnly) {
    for (std::uint64_t seed : seeds.list) std::cout << DescribeRun(DrawRun(seed));
    return;
  }
  WarmUp();
  EventTally tally;
  std::vector<std::uint64_t> failed;
  DWORD slowest = 0;
  for (std::uint64_t seed : seeds.list) {
    for (std::uint64_t repeat = 0; repeat < seeds.repeat; ++repeat) {
      const DrawnRun run = DrawRun(seed);
      if (seeds.one && repeat == 0) std::cout << DescribeRun(run);
      const PlayedRun played = PlayRun(run);
      tally.Count(run, played.happened);
      slowest = played.milliseconds > slowest ? played.milliseconds : slowest;
      std::cout << "[ run      ] seed " << seed << (played.Passed() ? " passed" : " FAILED") << ", "
                << played.milliseconds << " ms" << std::endl;
      if (seeds.one && played.Passed()) {
        for (const std::string& line : played.log) std::cout << "  " << line << "\n";
        for (const AccountEntry& entry : played.happened.account) {
          std::cout << "  account: " << entry.what << ": "
                    << (entry.state == Accounted::kHappened ? "happened" : entry.reason) << "\n";
        }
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
  }
  tally.Print(std::cout);
  std::cout << "[ runs     ] " << tally.Runs() << " runs, " << failed.size()
            << " failed, the slowest " << slowest << " ms";
  if (!failed.empty()) {
    std::cout << "; failed seeds:";
    for (std::uint64_t seed : failed) std::cout << " " << seed;
  }
  std::cout << std::endl;
  if (seeds.fixed) {
    for (const std::string& kind : tally.NeverHappened()) {
      ADD_FAILURE() << "the fixed set never made this happen: " << kind;
    }
  }
  RecordProperty("runs", tally.Runs());
  RecordProperty("failed", static_cast<int>(failed.size()));
}
