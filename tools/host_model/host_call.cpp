/*
 * Builds the record the host passes to DoProcess: Set lays the selected paths into zero-filled
 * fixed-size slots, and Record points into those slots and the folder path.
 */
#include "tools/host_model/host_call.h"

bool HostCall::Set(HWND host, HWND wholeFolder, HWND list, const std::string& folderPath,
                   const std::vector<std::string>& selectedPaths) {
  std::vector<char> slots(selectedPaths.size() * kSelectedPathSlotBytes, '\0');
  for (size_t i = 0; i < selectedPaths.size(); ++i) {
    // A path needs one spare byte for the terminator that the zero fill supplies; failing here
    // leaves every member unchanged.
    if (selectedPaths[i].size() >= static_cast<size_t>(kSelectedPathSlotBytes)) return false;
    selectedPaths[i].copy(&slots[i * kSelectedPathSlotBytes], selectedPaths[i].size());
  }
  host_ = host;
  wholeFolder_ = wholeFolder;
  list_ = list;
  folderPath_ = folderPath;
  slots_.swap(slots);
  selectedCount_ = static_cast<std::int32_t>(selectedPaths.size());
  return true;
}

HostCallRecord HostCall::Record() const {
  return HostCallRecord{host_,          wholeFolder_,
                        list_,          slots_.empty() ? nullptr : slots_.data(),
                        selectedCount_, folderPath_.c_str()};
}
