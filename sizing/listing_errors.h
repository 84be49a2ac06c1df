// What a failed opening or read of a folder says about the folder: the one
// place where the platform's error codes are judged, for every listing (the
// host's folder, a target's own folder, a folder below it; the first
// opening, a read, the opening again after a failed read).
//
// The rule, by cause:
//
// - Nothing there to count: the folder is gone, access to it is refused, or
//   what stands at its path is no folder (now). Below a target such a folder
//   is counted as its parent's folder item and left out, and the walk goes
//   on: there is nothing of it that anyone could count. The codes:
//     ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND   gone (or a part of its path)
//     ERROR_ACCESS_DENIED                          access refused
//     ERROR_DELETE_PENDING                         being deleted: gone once its
//                                                  last handle closes
//     ERROR_DIRECTORY                              no folder: a file stands there
//     ERROR_CANT_ACCESS_FILE                       a link of a kind that the system
//                                                  has no driver for: it leads
//                                                  nowhere that can be counted
//     ERROR_CANT_RESOLVE_FILENAME                  a loop of links (a link to
//                                                  itself, or too many in a row)
//   A dangling link answers as gone (ERROR_FILE_NOT_FOUND).
// - Something there that could not be read: every other code (I/O and
//   device errors, a share or network that dropped or timed out, a drive
//   not ready, a sharing violation, a name the system cannot take, and
//   codes this table does not know). Counting on would show a part as the
//   whole: the target's sum fails ("失敗"), and the host's own folder is
//   refused. So is a read that fails twice, whatever its code, and a
//   target's own folder that cannot be opened at all, whatever the cause.
//
// A code that is unknown here is a failure, never "nothing there": only a
// cause that leaves nothing to count may let a sum look complete.
#pragma once

#include <windows.h>

// How a failed opening or read of a folder is taken.
enum class ListingFailure {
  kNothingThere,  // gone, refused, no folder: nothing of it to count
  kUnreadable,    // something there that could not be read
};

// The judgement of a platform error code (GetLastError after a failed
// opening or read; never ERROR_SUCCESS or the end of a listing).
ListingFailure JudgeListingError(DWORD error);

// True for the codes with which a file system answers a listing class
// (information class) that it does not support: ERROR_INVALID_PARAMETER,
// ERROR_NOT_SUPPORTED, ERROR_INVALID_FUNCTION, ERROR_INVALID_LEVEL,
// ERROR_CALL_NOT_IMPLEMENTED. A first read answered so on a folder is
// asked again in a plainer class (sizing/directory_reader.h); the same codes
// answer a read of a file, which is no folder.
bool RefusesListingClass(DWORD error);
