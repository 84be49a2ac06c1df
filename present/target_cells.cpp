#include "present/target_cells.h"

#include <string>

TargetCells::TargetCells(HWND list, const CellColumns& columns, const SizeFormat& format,
                         const std::vector<SizeTarget>& targets)
    : list_(list),
      columns_(columns),
      format_(format),
      targets_(targets),
      written_(targets.size(), false) {}

void TargetCells::Write(std::size_t target) {
  if (written_[target]) return;
  const SizeTarget& sized = targets_[target];
  const FolderEntry& entry = *sized.entry;
  const UnknownSum why =
      sized.outcome == TargetOutcome::kCancelled ? UnknownSum::kCancelled : UnknownSum::kFailed;
  const std::wstring sizeText = FormatSizeText(entry, format_, why);
  const std::wstring countText = FormatCountText(entry, columns_.count != -1, why);
  written_[target] = UpdateListCells(list_, entry.displayName, columns_, sizeText, countText);
}

void TargetCells::WriteRest() {
  for (std::size_t target = 0; target < targets_.size(); ++target) Write(target);
}
