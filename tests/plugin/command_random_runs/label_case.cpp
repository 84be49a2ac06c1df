/*
 * Changes, compares and groups letter case in names. A small table gives the case pairs of the
 * non-ASCII letters the drawn names use, and the Upper and Lower helpers map only those and ASCII.
 * FoldedCase instead relies on the platform's invariant-locale upper-casing. SameIgnoringCase
 * falls back to FoldedCase once a non-ASCII unit appears, and CaseTwins groups names by it.
 */
#include "tests/plugin/command_random_runs/label_case.h"

#include <windows.h>

#include <map>
#include <utility>

namespace {

// Capital and small letter, as the drawn names use them.
struct CasePair {
  wchar_t upper;
  wchar_t lower;
};
// These pairs are the only non-ASCII units that IsLower, IsUpper, Upper and Lower know; any other
// unit passes through those helpers unchanged.
const CasePair kOtherLetters[] = {
    {L'Ω', L'ω'}, {L'Δ', L'δ'},   {L'Λ', L'λ'},   {L'Д', L'д'},   {L'Ж', L'ж'},
    {L'Ф', L'ф'}, {L'Ａ', L'ａ'}, {L'Ｄ', L'ｄ'}, {L'Ｔ', L'ｔ'},
};

bool IsLower(wchar_t unit) {
  if (unit >= L'a' && unit <= L'z') return true;
  for (const CasePair& pair : kOtherLetters) {
    if (unit == pair.lower) return true;
  }
  return false;
}

bool IsUpper(wchar_t unit) {
  if (unit >= L'A' && unit <= L'Z') return true;
  for (const CasePair& pair : kOtherLetters) {
    if (unit == pair.upper) return true;
  }
  return false;
}

wchar_t Upper(wchar_t unit) {
  if (unit >= L'a' && unit <= L'z') return static_cast<wchar_t>(unit - L'a' + L'A');
  for (const CasePair& pair : kOtherLetters) {
    if (unit == pair.lower) return pair.upper;
  }
  return unit;
}

wchar_t Lower(wchar_t unit) {
  if (unit >= L'A' && unit <= L'Z') return static_cast<wchar_t>(unit - L'A' + L'a');
  for (const CasePair& pair : kOtherLetters) {
    if (unit == pair.upper) return pair.lower;
  }
  return unit;
}

}  // namespace

std::wstring CaseVariant(SeededDraw& draw, const std::wstring& label) {
  std::wstring variant = label;
  // The choice is drawn once for the whole label. 0 upper-cases every unit, 1 lower-cases every
  // unit, and 2 flips only the first unit that has a case, so "ab1" becomes "Ab1". A label with no
  // known cased letter comes back unchanged.
  const int how = draw.Below(3);
  bool flipped = false;
  for (wchar_t& unit : variant) {
    if (how == 0) unit = Upper(unit);
    if (how == 1) unit = Lower(unit);
    if (how == 2 && !flipped && (IsLower(unit) || IsUpper(unit))) {
      unit = IsLower(unit) ? Upper(unit) : Lower(unit);
      flipped = true;
    }
  }
  return variant;
}

std::wstring FoldedCase(const std::wstring& text) {
  if (text.empty()) return text;
  std::wstring folded(text.size(), L'\0');
  // The output buffer has the text's length; a returned 0 leaves an empty result.
  const int length = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.c_str(),
                                   static_cast<int>(text.size()), &folded[0],
                                   static_cast<int>(folded.size()), nullptr, nullptr, 0);
  folded.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return folded;
}

bool SameIgnoringCase(const std::wstring& one, const std::wstring& other) {
  if (one.size() != other.size()) return false;
  bool ascii = true;
  // Units are compared one by one while both are ASCII, failing at the first mismatch. At the
  // first non-ASCII unit the loop stops and the whole texts are compared by FoldedCase instead.
  for (size_t i = 0; i < one.size() && ascii; ++i) {
    ascii = one[i] < 0x80 && other[i] < 0x80;
    if (ascii && Upper(one[i]) != Upper(other[i])) return false;
  }
  return ascii || FoldedCase(one) == FoldedCase(other);
}

std::vector<bool> CaseTwins(const DrawnTree& tree) {
  std::vector<bool> twins(tree.items.size());
  // Names equal but for case under the same parent share one key, and a name with no twin leaves a
  // list of one. For example, "Ab" and "aB" both under parent 3 fall under the key for parent 3
  // and their folded name, and both are marked.
  std::map<std::pair<int, std::wstring>, std::vector<int>> byFolded;  // by parent and folded name
  for (size_t i = 0; i < tree.items.size(); ++i) {
    byFolded[{tree.items[i].parent, FoldedCase(tree.items[i].name)}].push_back(static_cast<int>(i));
  }
  for (const auto& [key, items] : byFolded) {
    if (items.size() < 2) continue;
    for (int item : items) twins[static_cast<size_t>(item)] = true;
  }
  return twins;
}

bool HasOtherCasedLetter(const std::wstring& text) {
  for (wchar_t unit : text) {
    // The 0x80 test skips ASCII letters, so only the table's other letters count.
    if (unit >= 0x80 && (IsLower(unit) || IsUpper(unit))) return true;
  }
  return false;
}
