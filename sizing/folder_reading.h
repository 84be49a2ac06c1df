// Reading one folder to its end, by the one rule for listing failures
// (sizing/listing_errors.h), for every listing of the plug-in: the host's
// folder and every folder of a target's tree. A read that fails part way
// (a share's hiccup) is read once more from the folder's start, on a new
// opening; a second failure is the folder's end as unreadable. Whether a
// failure, at any opening or read, leaves nothing there or something that
// could not be read is judged by its cause, here and nowhere else.
#pragma once

#include <windows.h>

#include <string>

#include "sizing/directory_reader.h"

// How the reading of one folder ended.
enum class ReadingEnd {
  kWhole,         // every item read
  kNothingThere,  // gone, access refused, no folder: nothing of it to count
  kUnreadable,    // something there that could not be read (failed twice, or by its cause)
  kStopped,       // the owner said stop
};

// What the reading gives its owner, and asks of it.
struct ReadingSteps {
  void* context = nullptr;
  // Each item, in the file system's order; false ends the reading there
  // (kStopped). May throw; the reading then ends with the exception.
  bool (*item)(void* context, const DirectoryItem& item) = nullptr;
  // What was given so far is only part of the folder: the folder is given
  // again from its start.
  void (*restart)(void* context) = nullptr;
  // Asked before the folder is opened again after a failed read: false ends
  // the reading (kStopped). A read that a cancel abandoned is not taken for
  // a hiccup, and the opening could wait as long as the read did.
  bool (*keepGoing)(void* context) = nullptr;
};

// The end that a failed opening (DirectoryReader::Open returned false)
// gives, by its cause.
ReadingEnd OpeningFailed(const DirectoryReader& reader);

// Reads the folder that reader has just opened from literalPath, giving its
// items to steps, until its end. identity: the folder's, as far as known
// (its volume is that of the folder's items), for an opening again. Throws
// what steps.item throws, and std::bad_alloc.
ReadingEnd ReadToTheEnd(DirectoryReader& reader, const std::wstring& literalPath,
                        const FolderIdentity& identity, const ReadingSteps& steps);
