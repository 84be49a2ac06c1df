// Letter case in names and labels as the host's list and the command treat
// it: only the 26 ASCII letters have a case (the names drawn hold no other
// cased letters).
#pragma once

#include <string>

#include "tests/plugin/command_random_runs/seeded_draw.h"

// The label with the case of its ASCII letters changed: all upper, all
// lower, or the first letter's flipped, as drawn; the label itself when that
// changes nothing.
std::wstring CaseVariant(SeededDraw& draw, const std::wstring& label);

// True when the texts are equal but for the case of ASCII letters.
bool SameIgnoringCase(const std::wstring& one, const std::wstring& other);
