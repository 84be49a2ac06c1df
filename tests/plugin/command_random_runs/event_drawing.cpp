#include "tests/plugin/command_random_runs/event_drawing.h"

#include <algorithm>

#include "tests/plugin/command_random_runs/host_look.h"
#include "tests/plugin/command_random_runs/label_case.h"
#include "tests/plugin/command_random_runs/nested_command.h"
#include "tests/plugin/command_random_runs/run_aim.h"

namespace {

constexpr int kLastFiring = 16;

const std::vector<std::wstring> kNewLabels = {L"renamed", L"新規フォルダ", L"zz-new"};

// Kinds by weight.
DrawnEventKind DrawKind(SeededDraw& draw) {
  struct Weighted {
    DrawnEventKind kind;
    int weight;
  };
  static const Weighted kinds[] = {
      {DrawnEventKind::kCancelButton, 8},  {DrawnEventKind::kCancelEscape, 5},
      {DrawnEventKind::kCancelClose, 5},   {DrawnEventKind::kRefresh, 12},
      {DrawnEventKind::kRename, 14},       {DrawnEventKind::kDelete, 10},
      {DrawnEventKind::kInsert, 16},       {DrawnEventKind::kQuit, 7},
      {DrawnEventKind::kResize, 5},        {DrawnEventKind::kActivateOther, 5},
      {DrawnEventKind::kNestedCommand, 3},
  };
  int total = 0;
  for (const Weighted& kind : kinds) total += kind.weight;
  int pick = draw.Below(total);
  for (const Weighted& kind : kinds) {
    if (pick < kind.weight) return kind.kind;
    pick -= kind.weight;
  }
  return DrawnEventKind::kRefresh;
}

// A label that names a folder of the host's (its display name, or that
// with other letter case), or nothing.
std::wstring DrawLabel(SeededDraw& draw, const DrawnRun& run, int percentVariant,
                       int percentExact) {
  const HostLook look = LookOf(run.host);
  std::vector<std::wstring> names;
  for (int top : run.tree.top) {
    if (!run.tree.items[top].dangling) names.push_back(DisplayNameOf(look, run.tree.items[top]));
  }
  if (names.empty()) return draw.Pick(kNewLabels);
  const int kind = draw.Below(100);
  if (kind < percentVariant) return CaseVariant(draw, draw.Pick(names));
  if (kind < percentVariant + percentExact) return draw.Pick(names);
  return draw.Pick(kNewLabels);
}

// Events happen at firings of the host's timer while the dialog is up: a
// run that draws them holds a folder of a target, if it holds none yet,
// long enough for the dialog to come and some firings to pass: the dialog
// comes at once with the clock that jumps, after a quarter of a second
// with the fast one, after a second with the platform's (and then only in
// a third of the runs, which take that long).
void KeepTheDialogUp(SeededDraw& draw, DrawnRun& run, bool surely) {
  if (run.events.empty() || run.host.workers == 0) return;
  const DrawnTree& tree = run.tree;
  std::vector<int> targeted;
  for (int top : tree.top) {
    const bool selected = std::find(run.host.selected.begin(), run.host.selected.end(), top) !=
                          run.host.selected.end();
    if (tree.items[top].folder && (run.host.targets == DrawnTargets::kWholeFolder || selected)) {
      targeted.push_back(top);
    }
  }
  for (const DrawnFolderFaults& faults : run.faults) {
    if (faults.hold == DrawnHold::kNone || faults.item == -1) continue;
    // A hold until a cancel keeps the dialog up surely; another may be short.
    if (surely && faults.hold != DrawnHold::kPipeUntilCancel) continue;
    for (int top : targeted) {
      if (Holds(tree, top, faults.item)) return;
    }
  }
  // Only a target not held already.
  targeted.erase(std::remove_if(targeted.begin(), targeted.end(),
                                [&](int top) {
                                  const DrawnFolderFaults* faults = FaultsOf(run, top);
                                  return faults && faults->hold != DrawnHold::kNone;
                                }),
                 targeted.end());
  if (targeted.empty()) return;
  DWORD ms = 0;
  switch (run.host.clock) {
    case DrawnClock::kDialogAtSecondPoll: ms = static_cast<DWORD>(draw.Between(100, 400)); break;
    case DrawnClock::kFourTimes: ms = static_cast<DWORD>(draw.Between(350, 700)); break;
    default:
      if (surely || draw.Percent(35)) ms = static_cast<DWORD>(draw.Between(1100, 1500));
      break;
  }
  if (surely) ms += 600;  // firings enough for every event
  if (ms == 0) return;
  const int top = draw.Pick(targeted);
  DrawnFolderFaults* faults = nullptr;
  for (DrawnFolderFaults& drawn : run.faults) {
    if (drawn.item == top) faults = &drawn;
  }
  if (!faults) {
    run.faults.push_back(DrawnFolderFaults{});
    faults = &run.faults.back();
    faults->item = top;
  }
  faults->hold = draw.Percent(50) ? DrawnHold::kSleep : DrawnHold::kPipeReleased;
  faults->holdMs = ms;
  faults->holdInRead = false;
}

}  // namespace

bool IsCancel(DrawnEventKind kind) {
  return kind == DrawnEventKind::kCancelButton || kind == DrawnEventKind::kCancelEscape ||
         kind == DrawnEventKind::kCancelClose;
}

namespace {

DrawnEvent DrawEvent(SeededDraw& draw, const DrawnRun& run, DrawnEventKind kind, int firing) {
  DrawnEvent event;
  event.firing = firing;
  event.kind = kind;
  event.row = draw.Below(1000);
  switch (event.kind) {
    case DrawnEventKind::kRename: event.label = DrawLabel(draw, run, 40, 25); break;
    case DrawnEventKind::kInsert: event.label = DrawLabel(draw, run, 50, 25); break;
    case DrawnEventKind::kQuit: event.number = draw.Between(0, 1000); break;
    case DrawnEventKind::kRefresh: event.number = draw.Below(1000); break;
    case DrawnEventKind::kResize:
      event.number = draw.Between(300, 1000);
      event.height = draw.Between(200, 800);
      break;
    case DrawnEventKind::kNestedCommand: event.number = draw.Below(kNestedCalls); break;
    default: break;
  }
  return event;
}

DrawnEventKind DrawCancelKind(SeededDraw& draw) {
  return draw.Pick(std::vector<DrawnEventKind>{
      DrawnEventKind::kCancelButton, DrawnEventKind::kCancelEscape, DrawnEventKind::kCancelClose});
}

}  // namespace

void DrawEvents(SeededDraw& draw, DrawnRun& run) {
  const std::uint32_t aims = run.aims;
  if (Aims(aims, kAimEveryEvent)) {
    // Every kind but the cancels, at firings one by one while a hold keeps
    // the dialog up, and a change of the list as the pass ends.
    int firing = 0;
    for (int kind = 0; kind < kEventKinds; ++kind) {
      const auto eventKind = static_cast<DrawnEventKind>(kind);
      // The host's own window: drawn with the platform's side (platform_drawing.h).
      if (IsCancel(eventKind) || eventKind == DrawnEventKind::kHostEnables ||
          eventKind == DrawnEventKind::kHostDisables) {
        continue;
      }
      run.events.push_back(DrawEvent(draw, run, eventKind, ++firing));
    }
    DrawnEvent end = DrawEvent(draw, run, DrawnEventKind::kRename, 1);
    end.atTheEnd = true;
    run.events.push_back(end);
    if (run.host.clock == DrawnClock::kReal) {
      run.host.clock =
          Aims(aims, kAimLarge) ? DrawnClock::kFourTimes : DrawnClock::kDialogAtSecondPoll;
    }
  } else {
    const int count = draw.Percent(25) ? 0 : draw.Between(1, 4);
    for (int i = 0; i < count; ++i) {
      DrawnEvent event = DrawEvent(draw, run, DrawKind(draw), draw.Between(1, kLastFiring));
      // A change of the list now and then just as the last rows are written.
      event.atTheEnd = !IsCancel(event.kind) && draw.Percent(20);
      run.events.push_back(event);
      if (event.kind == DrawnEventKind::kInsert && draw.Percent(30)) {
        DrawnEvent deletion;
        deletion.firing = event.firing;
        deletion.atTheEnd = event.atTheEnd;
        deletion.kind = DrawnEventKind::kDelete;
        deletion.row = draw.Below(1000);
        run.events.push_back(deletion);
      }
    }
  }
  if (Aims(aims, kAimNested)) {
    run.events.push_back(DrawEvent(draw, run, DrawnEventKind::kNestedCommand, draw.Between(2, 6)));
  }
  if (Aims(aims, kAimCancelAtOwnOpening)) {
    run.events.push_back(DrawEvent(draw, run, DrawCancelKind(draw), draw.Between(2, 8)));
  }
  if (Aims(aims, kAimFailureThenCancel)) {
    run.events.push_back(DrawEvent(draw, run, DrawCancelKind(draw), draw.Between(10, 16)));
  }
  KeepTheDialogUp(draw, run, Aims(aims, kAimEveryEvent | kAimNested));
  bool holdUntilCancel = false;
  for (const DrawnFolderFaults& faults : run.faults) {
    holdUntilCancel = holdUntilCancel || faults.hold == DrawnHold::kPipeUntilCancel;
  }
  bool cancel = false;
  for (const DrawnEvent& event : run.events) cancel = cancel || IsCancel(event.kind);
  if (holdUntilCancel && !cancel) {
    run.events.push_back(DrawEvent(draw, run, DrawCancelKind(draw), draw.Between(1, 12)));
  }
}
