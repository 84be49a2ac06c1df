// The run's account of what it drew: every drawn fault of the disk, part
// by part (a hold, a change at an opening, a read that fails), and every
// host event, as happened, or as impossible for a stated reason (the run
// was refused or cancelled before it, the folder is no target's or no walk
// opens it by its own path, its target's walk ended at a failure first, the
// run returned before that firing, ...). One that should have happened and
// did not is missing: a fault of the run.
#pragma once

#include <string>
#include <vector>

#include "tests/plugin/command_random_runs/disk_faults.h"
#include "tests/plugin/command_random_runs/drawn_run.h"
#include "tests/plugin/command_random_runs/expected_targets.h"
#include "tests/plugin/command_random_runs/listing_watch.h"

enum class Accounted { kHappened, kImpossible, kMissing };

struct AccountEntry {
  std::string kind;  // the kind of draw (event_tally.h)
  std::string what;  // this one, for the report
  Accounted state = Accounted::kMissing;
  std::string reason;  // why it could not happen, or why it should have
};

// What an event drawn became, by index into the run's events.
struct EventPlayed {
  int firing = 0;       // the firing at which it was played; 0: not played
  std::string leftOut;  // why the host left the change out, when it did
};

// Why a run is refused (its box is expected), as RunFacts::refused says it.
inline constexpr char kRefusedView[] = "its list in another view";
inline constexpr char kRefusedNothing[] = "nothing targeted";
inline constexpr char kRefusedUnreadable[] = "its folder unreadable";
// Not a refusal, but as one for the rows: cancelled while the host's folder
// was listed, before any target began. The call returns 1, nothing written.
inline constexpr char kCancelledAtListing[] = "cancelled while its folder was listed";

// What the account needs to know of the run beyond the draw.
struct RunFacts {
  std::string refused;  // why the run is refused (kRefused...); empty: it runs
  int firingsWithDialog = 0;
  bool dialogSeen = false;
  DWORD returnedAfterPassEnd = 0;  // ms; when the pass's end was seen
  bool passEnded = false;
  bool firingAfterPassEnd = false;
  DWORD cancelTick = 0;  // 0: not cancelled
};

std::vector<AccountEntry> AccountForDraws(const DrawnRun& run, const ExpectedEntries& expected,
                                          const std::vector<WalkSeen>& walks,
                                          const std::vector<FaultPlayed>& faults,
                                          const std::vector<EventPlayed>& events,
                                          const RunFacts& facts);
