// What the product promises about its latency, and the bounds that the tests
// hold it to. The promises are measured on a quiet machine by
// scripts/benchmark_walk.sh; a test runs beside whatever else the machine is
// doing (another build, an emulator), so it asserts each promise with room
// for a busy machine, here and nowhere else. The bounds read the time scale
// when the program starts.
#pragma once

#include <windows.h>

#include "tests/support/time_scale.h"

// The progress dialog shows this long after the run begins (strictly more).
inline constexpr DWORD kDialogDelayPromiseMs = 1000;
// The run ends this soon after a cancel click, or after the held call that
// a cancel waited for returns.
inline constexpr DWORD kCancelToEndPromiseMs = 100;
// After a cancel the rows not written yet are written and the list sorted:
// this much more for every target row (32,000 rows took 0.3 s after a cancel
// at half of them, scripts/benchmark_list.sh).
inline constexpr DWORD kCancelToEndPerThousandRowsPromiseMs = 20;
// The host's thread answers its messages at least this often while a run
// goes on (a host timer of 50 ms fires late by at most this).
inline constexpr DWORD kMessageGapPromiseMs = 250;

// How much slower than promised a busy machine may make the product. An
// emulated build runs every instruction of it slower still, by its time
// scale (tests/support/time_scale.h): its bounds are that much wider, while
// the x86_64 build's hold the product to four times its promises.
// A promise of a few tens of milliseconds is also given the scheduler's slack
// on a busy machine of two processors: a thread kept from running for some
// hundred milliseconds by builds beside the tests (measured: a 107 ms gap
// against a 25 ms promise while the test command's builds ran).
inline constexpr DWORD kBusyMachineFactor = 4;
inline constexpr DWORD kBusyMachineSlackMs = 200;

inline DWORD BusyMachineBoundMs(DWORD promiseMs) {
  const DWORD times = kBusyMachineFactor * promiseMs;
  const DWORD slack = promiseMs + kBusyMachineSlackMs;
  return ScaledMs(times > slack ? times : slack);
}

inline const DWORD kCancelToEndBoundMs = BusyMachineBoundMs(kCancelToEndPromiseMs);
// The same for a run of so many target rows.
inline DWORD CancelToEndBoundMs(size_t rows) {
  return BusyMachineBoundMs(kCancelToEndPromiseMs +
                            static_cast<DWORD>(rows * kCancelToEndPerThousandRowsPromiseMs / 1000));
}
inline const DWORD kMessageGapBoundMs = BusyMachineBoundMs(kMessageGapPromiseMs);
// The dialog is due at its delay; a busy machine may hold the host's thread
// for one more gap before the dialog is seen.
inline const DWORD kDialogSeenBoundMs = kDialogDelayPromiseMs + kMessageGapBoundMs;
