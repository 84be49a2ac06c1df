// How much slower than wine64 this build's programs run: the factor that
// scales every test's time limit (cmake/timed_test.cmake), handed to each
// test program in VARDEL_TEST_TIME_SCALE. Waits and observation windows of a
// test (when to click, how many timer firings to expect in a span) scale with
// it, and so do the bounds that hold the product to its latency promises
// (tests/support/latency_bounds.h).
#pragma once

#include <windows.h>

// The factor, 1 or more: 1 when the variable is not set or not a number.
int TestTimeScale();

// ms times the factor.
DWORD ScaledMs(DWORD ms);
