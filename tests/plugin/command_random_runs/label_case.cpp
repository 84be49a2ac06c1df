#include "tests/plugin/command_random_runs/label_case.h"

namespace {

bool IsLower(wchar_t unit) { return unit >= L'a' && unit <= L'z'; }
bool IsUpper(wchar_t unit) { return unit >= L'A' && unit <= L'Z'; }
wchar_t Upper(wchar_t unit) {
  return IsLower(unit) ? static_cast<wchar_t>(unit - L'a' + L'A') : unit;
}
wchar_t Lower(wchar_t unit) {
  return IsUpper(unit) ? static_cast<wchar_t>(unit - L'A' + L'a') : unit;
}

}  // namespace

std::wstring CaseVariant(SeededDraw& draw, const std::wstring& label) {
  std::wstring variant = label;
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

bool SameIgnoringCase(const std::wstring& one, const std::wstring& other) {
  if (one.size() != other.size()) return false;
  for (size_t i = 0; i < one.size(); ++i) {
    if (Upper(one[i]) != Upper(other[i])) return false;
  }
  return true;
}
