/*
 * Maps a platform error code from a failed folder opening or read to a judgement; any code not
 * named in the first switch counts as unreadable.
 */
#include "sizing/listing_errors.h"

ListingFailure JudgeListingError(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_ACCESS_DENIED:
    case ERROR_DELETE_PENDING:
    case ERROR_DIRECTORY:
    case ERROR_CANT_ACCESS_FILE:
    case ERROR_CANT_RESOLVE_FILENAME: return ListingFailure::kNothingThere;
    default: return ListingFailure::kUnreadable;
  }
}

// Any other code, unknown ones included, gives false.
bool RefusesListingClass(DWORD error) {
  switch (error) {
    case ERROR_INVALID_PARAMETER:
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
    case ERROR_INVALID_LEVEL:
    case ERROR_CALL_NOT_IMPLEMENTED: return true;
    default: return false;
  }
}
