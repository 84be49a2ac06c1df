// Drawing the host's events, each at a firing of the host's timer while the
// progress dialog is up: a cancel by the button, by Esc or by the close box;
// the list refreshed (every row deleted and inserted again), a row renamed,
// deleted, or inserted (under a label that differs from a folder's only in
// letter case, among others; now and then with another row deleted at the
// same firing, so that the count of rows stays); a quit posted; the host's
// window resized; another program's window activated; the command called
// again (nested_command.h). Some changes of the list come at the first
// firing after the listing watch has seen every walk end, as the last rows
// are written. A run whose disk holds a call until a cancel always draws a
// cancel; a run that draws events holds a target long enough for the dialog
// to come. Aimed (run_aim.h): every kind of event but the cancels, one per
// firing, and a change as the pass ends; a nested call; a cancel early, while
// a target is held at its own folder, or late, after a target has failed.
#pragma once

#include "tests/plugin/command_random_runs/drawn_run.h"
#include "tests/plugin/command_random_runs/seeded_draw.h"

void DrawEvents(SeededDraw& draw, DrawnRun& run);

// True for the three kinds of cancel.
bool IsCancel(DrawnEventKind kind);
