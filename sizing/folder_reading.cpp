#include "sizing/folder_reading.h"

#include "sizing/listing_errors.h"

namespace {

ReadingEnd Judged(DWORD error) {
  return JudgeListingError(error) == ListingFailure::kNothingThere ? ReadingEnd::kNothingThere
                                                                   : ReadingEnd::kUnreadable;
}

}  // namespace

ReadingEnd OpeningFailed(const DirectoryReader& reader) { return Judged(reader.Error()); }

ReadingEnd ReadToTheEnd(DirectoryReader& reader, const std::wstring& literalPath,
                        const FolderIdentity& identity, const ReadingSteps& steps) {
  for (int attempt = 1;; ++attempt) {
    DirectoryItem item;
    while (reader.Next(item)) {
      if (!steps.item(steps.context, item)) return ReadingEnd::kStopped;
    }
    if (!reader.Failed()) return ReadingEnd::kWhole;
    // What was read is only part of the folder, or nothing of one.
    steps.restart(steps.context);
    const ReadingEnd failed = Judged(reader.Error());
    if (failed == ReadingEnd::kNothingThere || attempt == 2) return failed;
    // Once more from the start, as after a share's hiccup.
    if (!steps.keepGoing(steps.context)) return ReadingEnd::kStopped;
    if (!reader.Open(literalPath, identity)) return OpeningFailed(reader);
  }
}
