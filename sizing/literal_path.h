// Paths in the form that the platform takes literally: "\\?\C:\..." and
// "\\?\UNC\server\share\...". Such a path has no length limit, and its names
// keep what a plain path loses to normalisation (a trailing dot or space:
// the plain "C:\data." opens "C:\data").
#pragma once

#include <string>
#include <string_view>

// The literal form of a folder path. A drive path ("C:\a\b") gets "\\?\" in
// front, a network path ("\\server\share\a") becomes "\\?\UNC\server\share\a";
// on the way '/' becomes '\', runs of separators become one, "." parts go and
// ".." parts take the part before them away. Names are kept verbatim, dots
// and spaces at their ends included. The result never ends in a separator,
// except for a drive's root ("\\?\C:\"). A path already in the literal form
// is taken as it stands, but for separators at its end. A relative path is
// made absolute against the current directory first (the platform's own
// rules apply to that part). Empty when the path cannot be made literal
// (empty, a device path, a network path without its share).
std::wstring ToLiteralPath(std::wstring_view path);

// Appends "\" and name to a literal folder path, without doubling the
// separator of a drive's root.
void AppendName(std::wstring& literalFolder, std::wstring_view name);

// The path as users write it: "\\?\C:\a" gives "C:\a", "\\?\UNC\server\share"
// gives "\\server\share". Any other path comes back unchanged.
std::wstring DisplayPath(std::wstring_view literalPath);
