// What the product promises about its latency, and the bounds that the tests
// hold it to. The promises are measured on a quiet machine by
// scripts/benchmark_walk.sh; a test runs beside whatever else the machine is
// doing (another build, an emulator), so it asserts each promise with room
// for a busy machine, here and nowhere else.
#pragma once

#include <windows.h>

// The progress dialog shows this long after the run begins (strictly more).
inline constexpr DWORD kDialogDelayPromiseMs = 1000;
// The run ends this soon after a cancel click, or after the held call that
// a cancel waited for returns.
inline constexpr DWORD kCancelToEndPromiseMs = 100;
// The host's thread answers its messages at least this often while a run
// goes on (a host timer of 50 ms fires late by at most this).
inline constexpr DWORD kMessageGapPromiseMs = 250;

// How much slower than promised a busy machine may make the product.
inline constexpr DWORD kBusyMachineFactor = 4;

inline constexpr DWORD kCancelToEndBoundMs = kBusyMachineFactor * kCancelToEndPromiseMs;
inline constexpr DWORD kMessageGapBoundMs = kBusyMachineFactor * kMessageGapPromiseMs;
// The dialog is due at its delay; a busy machine may hold the host's thread
// for one more gap before the dialog is seen.
inline constexpr DWORD kDialogSeenBoundMs = kDialogDelayPromiseMs + kMessageGapBoundMs;
