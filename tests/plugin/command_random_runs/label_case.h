// Letter case in names and labels as the host's list treats it: the list's
// search ignores the case of every letter that has one, of any alphabet,
// while the host writes names in capitals or small letters by changing only
// the 26 ASCII letters (host_look.h). The names drawn hold ASCII letters and
// a few Greek, Cyrillic and full-width Latin ones.
#pragma once

#include <string>

#include <vector>

#include "tests/plugin/command_random_runs/drawn_run.h"
#include "tests/plugin/command_random_runs/seeded_draw.h"

// The label with the case of its letters changed: all upper, all lower, or
// the first cased letter's flipped, as drawn; the label itself when that
// changes nothing. Knows the case of the ASCII letters and of the other
// alphabets' letters that the drawn names use.
std::wstring CaseVariant(SeededDraw& draw, const std::wstring& label);

// The text with every letter in capitals, as the platform maps case (any
// alphabet's letters): two texts equal but for letter case fold alike.
std::wstring FoldedCase(const std::wstring& text);

// True when the texts are equal but for the case of their letters.
bool SameIgnoringCase(const std::wstring& one, const std::wstring& other);

// By item: true for an item beside which another item's name differs from
// its own only in letter case.
std::vector<bool> CaseTwins(const DrawnTree& tree);

// True when the text holds a letter of another alphabet than ASCII that has
// a case.
bool HasOtherCasedLetter(const std::wstring& text);
