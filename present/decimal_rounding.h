// Fixed-point decimal text of a double, rounded the way the host's list shows
// scaled sizes, with exact integer arithmetic: the result does not depend on
// the C runtime's printf, whose rounding of halves differs between runtimes.
#pragma once

#include <string>

// The text of value with `decimals` digits after a "." (none and no point
// when decimals is 0) and at least one digit before it, no sign, no exponent.
// The exact decimal expansion of the double is first rounded half up to 17
// significant digits, and that half up to `decimals` places: 1.125 with two
// decimals gives "1.13", 2.5 with none "3", 1.0749999999999999555... (the
// double nearest 1.075) "1.08". Returns an empty string when value is
// negative, infinite or not a number, and when decimals is negative or more
// than 1100 (the smallest double has 1074 places).
std::wstring FormatDecimalHalfUp(double value, int decimals);
