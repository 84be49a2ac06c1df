/*
 * Converts folder paths to and from the platform's literal form. ToLiteralPath keeps a literal
 * path as it is, apart from trailing backslashes. It splits a drive or network path into
 * normalised parts and joins them under the matching prefix. Any other path is made absolute by
 * GetFullPathNameW and then split the same way.
 */
#include "sizing/literal_path.h"

#include <windows.h>

#include <vector>

namespace {

constexpr std::wstring_view kLiteralPrefix = L"\\\\?\\";
constexpr std::wstring_view kLiteralNetworkPrefix = L"\\\\?\\UNC\\";

bool IsSeparator(wchar_t unit) { return unit == L'\\' || unit == L'/'; }

bool IsDriveLetter(wchar_t unit) {
  return (unit >= L'A' && unit <= L'Z') || (unit >= L'a' && unit <= L'z');
}

// The parts of a path between its separators, with "." dropped and ".."
// taking the part before it away (never above the start).
std::vector<std::wstring_view> NormalParts(std::wstring_view rest) {
  std::vector<std::wstring_view> parts;
  size_t begin = 0;
  // The loop also runs when begin equals the size, so a trailing separator yields an empty last
  // part, which is skipped: "a\b\" gives a and b.
  while (begin <= rest.size()) {
    size_t end = begin;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    const std::wstring_view part = rest.substr(begin, end - begin);
    if (part == L"..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != L".") {
      parts.push_back(part);
    }
    begin = end + 1;
  }
  return parts;
}

std::wstring Joined(std::wstring root, const std::vector<std::wstring_view>& parts) {
  for (const std::wstring_view part : parts) AppendName(root, part);
  return root;
}

std::wstring AbsoluteLiteralPath(std::wstring_view path) {
  if (path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == L':' && IsSeparator(path[2])) {
    std::wstring root(kLiteralPrefix);
    // The drive letter keeps its case: "c:/x" becomes "\\?\c:\x".
    root.append(path.substr(0, 2)).push_back(L'\\');
    return Joined(std::move(root), NormalParts(path.substr(3)));
  }
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    // "\\.\" and "\\?\" with forward slashes are device paths, not shares.
    if (path.size() >= 3 && (path[2] == L'.' || path[2] == L'?')) return std::wstring();
    const std::vector<std::wstring_view> parts = NormalParts(path.substr(2));
    if (parts.size() < 2) return std::wstring();  // no share
    std::wstring root(kLiteralNetworkPrefix);
    root.append(parts[0]).push_back(L'\\');
    root.append(parts[1]);
    // Parts after the server and the share follow the root: "\\srv\sh\a\." gives
    // "\\?\UNC\srv\sh\a".
    return Joined(std::move(root), {parts.begin() + 2, parts.end()});
  }
  return std::wstring();
}

}  // namespace

std::wstring ToLiteralPath(std::wstring_view path) {
  if (path.substr(0, kLiteralPrefix.size()) == kLiteralPrefix) {
    std::wstring literal(path);
    // Seven units, the length of "\\?\C:\"; trimming stops there for a drive root, while
    // "\\?\C:\a\\" trims to "\\?\C:\a".
    const size_t driveRoot = kLiteralPrefix.size() + 3;  // "\\?\C:\"
    while (literal.size() > kLiteralPrefix.size() && literal.back() == L'\\' &&
           !(literal.size() == driveRoot && literal[driveRoot - 2] == L':')) {
      literal.pop_back();
    }
    return literal;
  }
  std::wstring literal = AbsoluteLiteralPath(path);
  // An empty input returns empty without calling the platform.
  if (!literal.empty() || path.empty()) return literal;

  // Relative, rooted or drive-relative: the platform knows the current
  // directories it is relative to.
  const std::wstring relative(path);
  const DWORD needed = ::GetFullPathNameW(relative.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return std::wstring();
  std::wstring absolute(needed, L'\0');
  const DWORD length = ::GetFullPathNameW(relative.c_str(), needed, &absolute[0], nullptr);
  // The sizing call counts the terminating null and the filling call does not, so a length not
  // below needed is taken as failure.
  if (length == 0 || length >= needed) return std::wstring();
  absolute.resize(length);
  return AbsoluteLiteralPath(absolute);
}

void AppendName(std::wstring& literalFolder, std::wstring_view name) {
  // A separator is added only when none ends the path, so "\\?\C:\" plus "a" gives "\\?\C:\a".
  if (literalFolder.empty() || literalFolder.back() != L'\\') literalFolder.push_back(L'\\');
  literalFolder.append(name);
}

std::wstring DisplayPath(std::wstring_view literalPath) {
  // The UNC prefix is tested first because it begins with the plain literal prefix.
  if (literalPath.substr(0, kLiteralNetworkPrefix.size()) == kLiteralNetworkPrefix) {
    return L"\\\\" + std::wstring(literalPath.substr(kLiteralNetworkPrefix.size()));
  }
  if (literalPath.substr(0, kLiteralPrefix.size()) == kLiteralPrefix) {
    return std::wstring(literalPath.substr(kLiteralPrefix.size()));
  }
  return std::wstring(literalPath);
}
