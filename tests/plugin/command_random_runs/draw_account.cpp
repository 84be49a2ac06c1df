/*
 * Builds the run's account of what it drew. For each drawn folder fault, PlaceOf finds the target
 * walk that opens that folder by its own path, or a reason none can. WalkExcuse gives a reason
 * later parts of that walk may not have happened, and AccountForFault adds one entry per part of
 * the fault through Accounter::Add, which marks each entry as happened, impossible or missing.
 * Each drawn event goes through AccountForEvent, which takes the first reason that applies.
 * AccountForDraws expects the played vectors to be indexed like run.faults and run.events.
 */
#include "tests/plugin/command_random_runs/draw_account.h"

#include "tests/plugin/command_random_runs/event_drawing.h"
#include "tests/plugin/command_random_runs/platform_drawing.h"
#include "tools/host_model/text_conversion.h"

namespace {

// Where a folder's fault stands in the run: the folder's walk, and why a
// part of it may not have happened.
struct FaultPlace {
  // If the walk lists the item more than once by its own path, the last match is kept.
  const ExpectedFolder* folder = nullptr;  // its walk's folder by its own path
  const WalkSeen* walk = nullptr;
  std::string unreachable;  // why no part of it can happen; empty: it can
};

// Item -1 is the host's folder; any other item is labelled by its index and its path, e.g. "[3]
// a\b".
std::string NameOf(const DrawnRun& run, int item) {
  return item == -1 ? std::string("the host's folder")
                    : "[" + std::to_string(item) + "] " + ToUtf8(RelativePath(run.tree, item));
}

FaultPlace PlaceOf(const DrawnRun& run, const ExpectedEntries& expected,
                   const std::vector<WalkSeen>& walks, int item, const RunFacts& facts) {
  FaultPlace place;
  // For the host's folder, only a refusal for the other view or a cancel during its listing rules
  // it out; any other refusal leaves it reachable.
  if (item == -1) {
    if (facts.refused == kRefusedView) {
      place.unreachable =
          "the run was refused before the host's folder was listed (" + facts.refused + ")";
    }
    if (facts.refused == kCancelledAtListing) {
      place.unreachable = "the cancel stopped the host's folder's listing before it";
    }
    return place;
  }
  // Any refusal rules out every folder below the host's folder.
  if (!facts.refused.empty()) {
    place.unreachable = "the run was refused (" + facts.refused + ")";
    return place;
  }
  // A target is matched by the item's top-level ancestor, and walks is indexed like
  // expected.targets, so it needs at least as many entries.
  const int top = TopOf(run.tree, item);
  for (size_t t = 0; t < expected.targets.size(); ++t) {
    if (expected.targets[t].item != top) continue;
    place.walk = &walks[t];
    for (const ExpectedFolder& folder : expected.targets[t].walk.folders) {
      if (folder.item == item && folder.ownPath) place.folder = &folder;
    }
    // The walk stays set here even though the folder is unreachable.
    if (!place.folder) {
      place.unreachable = "its target's walk does not open it by its own path (left out above it)";
    }
    return place;
  }
  place.unreachable = "its top-level folder is no target";
  return place;
}

// Why a part that follows the opening of a folder of this walk may not
// have happened: the run was cancelled before the walk ended, or the walk
// ended at a failure or at 2^64 elsewhere. Empty: it had to happen.
std::string WalkExcuse(const FaultPlace& place, const RunFacts& facts) {
  // AccountForFault calls this only when PlaceOf found no reason, so a null walk here means the
  // host's folder.
  if (!place.walk) {
    // The host's folder: it is listed whatever comes after.
    return std::string();
  }
  const WalkSeen& walk = *place.walk;
  // A cancel only excuses a walk that never ended; a walk that ended normally owes every part.
  if (facts.cancelTick != 0 && walk.end == WalkEnd::kNotEnded) {
    return "the run was cancelled before its target's walk came to it";
  }
  // A walk that ended at a failure or at 2^64 stops its other folders at
  // their next step: an opening not yet made, or a read after an opening
  // that was held while the walk ended.
  if (walk.end == WalkEnd::kFailure || walk.end == WalkEnd::kSaturation) {
    return walk.end == WalkEnd::kFailure ? "its target's walk ended at a failure first"
                                         : "its target's sum passed 2^64 first";
  }
  return std::string();
}

struct Accounter {
  std::vector<AccountEntry> entries;

  void Add(const std::string& kind, const std::string& what, bool happened,
           const std::string& unreachable, const std::string& shouldHave) {
    // Entries start as happened; a part that did not happen is impossible when a reason is known,
    // and missing otherwise. For example, happened false with an empty unreachable gives kMissing,
    // with shouldHave as its reason.
    AccountEntry entry{kind, what, Accounted::kHappened, std::string()};
    if (!happened) {
      entry.state = unreachable.empty() ? Accounted::kMissing : Accounted::kImpossible;
      entry.reason = unreachable.empty() ? shouldHave : unreachable;
    }
    entries.push_back(entry);
  }
};

// Only called for a drawn hold, so "?" is never the kind.
const char* HoldKind(const DrawnFolderFaults& faults) {
  switch (faults.hold) {
    case DrawnHold::kSleep: return "disk: an opening held (a wait)";
    case DrawnHold::kPipeReleased: return "disk: an opening held (a pipe read, released)";
    case DrawnHold::kPipeUntilCancel: return "disk: an opening held until a cancel abandons it";
    case DrawnHold::kNone: break;
  }
  return "?";
}

void AccountForFault(Accounter& account, const DrawnRun& run, const DrawnFolderFaults& faults,
                     const FaultPlayed& played, const FaultPlace& place, const RunFacts& facts) {
  const std::string name = NameOf(run, faults.item);
  const bool opened = played.openings >= 1;
  // A reason from PlaceOf comes first; only a reachable place falls back to the walk's own excuse.
  const std::string before = place.unreachable;
  // Before its opening and after it alike.
  const std::string opening = before.empty() ? WalkExcuse(place, facts) : before;
  const std::string& after = opening;
  const std::string shouldOpen = "its folder's walk ran on, and it was not reached";
  const auto either = [](const std::string& one, const std::string& other) {
    return one.empty() ? other : one;
  };
  if (faults.hold != DrawnHold::kNone) {
    std::string unreachable = faults.holdInRead ? (opened ? after : opening) : opening;
    // A hold drawn in the first read of a folder that vanished at its opening has no read to hold.
    if (faults.holdInRead && opened && faults.atOpen == DrawnOpenFault::kVanish) {
      unreachable = "its folder vanished at its opening";
    }
    const std::string what = std::string(HoldName(faults.hold)) + " in " +
                             (faults.holdInRead ? "the first read of " : "the opening of ") + name;
    account.Add(HoldKind(faults), what, played.held, unreachable, shouldOpen);
    // A sleep of at least 1000 ms also counts as held past the dialog's second, so one hold can
    // add up to three entries.
    if (faults.hold == DrawnHold::kSleep && faults.holdMs >= 1000) {
      account.Add("disk: an opening held past the dialog's second", what, played.held, unreachable,
                  shouldOpen);
    }
    if (faults.holdInRead) {
      account.Add("disk: the hold in a read", what, played.held, unreachable, shouldOpen);
    }
  }
  if (faults.atOpen != DrawnOpenFault::kNone) {
    account.Add(faults.atOpen == DrawnOpenFault::kVanish
                    ? "disk: a folder vanishes before its opening"
                    : "disk: a folder becomes a file before its opening",
                name + (faults.atOpen == DrawnOpenFault::kVanish ? " vanishes" : " becomes a file"),
                played.changedAtOpen, opening, shouldOpen);
  }
  if (faults.failRead != -1) {
    std::string unreachable = opened ? after : opening;
    if (faults.atOpen == DrawnOpenFault::kVanish)
      unreachable = "its folder vanished at its opening";
    // When the drawn failing read is the first read and it was held and then abandoned, the cancel
    // ended that read before it could fail.
    if (faults.failRead == 1 && played.abandoned && faults.holdInRead) {
      unreachable = "its first read was abandoned by the cancel";
    }
    // When a file replaced the folder at its opening, the first read meets the file and ends
    // there, so read 1 cannot fail as drawn.
    if (faults.failRead == 1 && faults.atOpen == DrawnOpenFault::kBecomeFile) {
      unreachable = "a file stood there: its first read ended it";
    }
    account.Add(
        faults.item == -1 ? "disk: the host's folder read fails once" : "disk: a read fails",
        "read " + std::to_string(faults.failRead) + " of " + name + " fails", played.readFailed,
        unreachable, shouldOpen);
    // An error that leaves nothing there also counts under its own kind, with the same outcome and
    // reason.
    if (faults.item != -1 && LeavesNothingThere(faults.error)) {
      account.Add("disk: a read finds nothing there",
                  "read " + std::to_string(faults.failRead) + " of " + name + " fails with " +
                      std::to_string(faults.error),
                  played.readFailed, unreachable, shouldOpen);
    }
  }
  if (faults.openError != ERROR_SUCCESS) {
    account.Add(LeavesNothingThere(faults.openError) ? "disk: an opening finds nothing there"
                                                     : "disk: an opening fails unreadable",
                "the opening of " + name + " fails with " + std::to_string(faults.openError),
                played.openFailed, opening, shouldOpen);
  }
  // The reopening after the failed read, and what meets it.
  const bool reopened = played.openings >= 2;
  // A folder gone or a file at its first opening is left out there: no
  // reopening follows, whatever its first read met.
  const std::string reopening =
      faults.atOpen != DrawnOpenFault::kNone
          ? "its folder was gone or a file at its opening: left out, not opened again"
      : played.readFailed ? after
                          : either(opening, "its first read did not fail");
  if (faults.reopenError != ERROR_SUCCESS) {
    account.Add(LeavesNothingThere(faults.reopenError) ? "disk: a reopening finds nothing there"
                                                       : "disk: a reopening fails unreadable",
                "the reopening of " + name + " fails with " + std::to_string(faults.reopenError),
                played.reopenFailed, reopening, "its read failed and the run went on");
  }
  if (faults.atReopen != DrawnOpenFault::kNone) {
    account.Add("disk: a folder goes before its reopening",
                name +
                    (faults.atReopen == DrawnOpenFault::kVanish ? " vanishes" : " becomes a file") +
                    " before its reopening",
                played.changedAtReopen, reopening, "its read failed and the run went on");
  }
  if (faults.failReadAgain != -1) {
    std::string unreachable = reopened ? after : reopening;
    // A change at the first opening leaves the folder out, so no reopening read is owed, whether
    // or not the folder was opened again.
    if (faults.atOpen != DrawnOpenFault::kNone) unreachable = reopening;
    if (faults.atReopen == DrawnOpenFault::kVanish)
      unreachable = "it vanished before its reopening";
    if (faults.failReadAgain == 1 && faults.atReopen == DrawnOpenFault::kBecomeFile) {
      unreachable = "a file stood there: its first read ended it";
    }
    account.Add(
        faults.item == -1 ? "disk: the host's folder read fails twice"
                          : "disk: a read fails again after the reopening",
        "read " + std::to_string(faults.failReadAgain) + " of the reopening of " + name + " fails",
        played.readFailedAgain, unreachable, "its read failed and the run went on");
  }
}

void AccountForEvent(Accounter& account, const DrawnEvent& event, const EventPlayed& played,
                     const RunFacts& facts) {
  const std::string kind = std::string("event: ") + EventKindName(event.kind);
  const std::string what =
      std::string(EventKindName(event.kind)) +
      (event.atTheEnd ? " at the pass's end" : " at firing " + std::to_string(event.firing));
  std::string unreachable;
  // Reasons are checked in order and the first one that applies is used; a drawn event can still
  // be missing when none applies.
  if (!played.leftOut.empty()) {
    unreachable = "the host left it out: " + played.leftOut;
  } else if (!facts.refused.empty()) {
    unreachable = "the run was refused (" + facts.refused + "): no dialog";
  } else if (!facts.dialogSeen) {
    unreachable = "the dialog never showed (the latency check says whether it should have)";
  } else if (event.atTheEnd) {
    if (!facts.passEnded) {
      unreachable = "the run stopped before every walk had ended";
    } else if (!facts.firingAfterPassEnd) {
      unreachable = "the call returned " + std::to_string(facts.returnedAfterPassEnd) +
                    " ms after the pass's end, before the next firing";
    }
  } else if (facts.firingsWithDialog < event.firing) {
    unreachable = "the call returned after " + std::to_string(facts.firingsWithDialog) +
                  " firings with the dialog up";
  }
  // An event the host left out never counts as happened, even if it has a firing.
  const bool happened = played.firing != 0 && played.leftOut.empty();
  account.Add(kind, what, happened, unreachable, "its firing came and it was not played");
  // An end-of-pass event is counted twice: once as its kind and once as an end-of-pass cancel or
  // list change.
  if (event.atTheEnd) {
    account.Add(IsCancel(event.kind) ? "event: a cancel as the pass ends"
                                     : "event: a change of the list as the pass ends",
                what, happened, unreachable, "its firing came and it was not played");
  }
}

}  // namespace

std::vector<AccountEntry> AccountForDraws(const DrawnRun& run, const ExpectedEntries& expected,
                                          const std::vector<WalkSeen>& walks,
                                          const std::vector<FaultPlayed>& faults,
                                          const std::vector<EventPlayed>& events,
                                          const RunFacts& facts) {
  Accounter account;
  for (size_t i = 0; i < run.faults.size(); ++i) {
    const DrawnFolderFaults& drawn = run.faults[i];
    const FaultPlace place = PlaceOf(run, expected, walks, drawn.item, facts);
    AccountForFault(account, run, drawn, faults[i], place, facts);
  }
  for (size_t i = 0; i < run.events.size(); ++i) {
    AccountForEvent(account, run.events[i], events[i], facts);
  }
  return account.entries;
}
