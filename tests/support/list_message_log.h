// Records the list-view messages that a list control receives, the way
// Wine's own list-view tests do: the control is subclassed, and each message
// of interest is logged with what it carried before the control handles it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct ListMessage {
  UINT message = 0;      // LVM_FINDITEMW, LVM_SETITEMW, LVM_SORTITEMS, ...
  int item = -1;         // LVM_SETITEMW: iItem; LVM_FINDITEMW: the start
  int subItem = -1;      // LVM_SETITEMW: iSubItem
  std::wstring text;     // LVM_SETITEMW: the text; LVM_FINDITEMW: the name sought
  std::wstring currentDirectory;  // the process's current directory at that moment

  bool operator==(const ListMessage& other) const {
    return message == other.message && item == other.item && subItem == other.subItem &&
           text == other.text;
  }
};

// Logs every LVM_FINDITEMW, LVM_SETITEMW, LVM_SETITEMTEXTW and LVM_SORTITEMS
// (and their narrow forms) sent to the list while the object lives.
class ListMessageLog {
 public:
  explicit ListMessageLog(HWND list);
  ~ListMessageLog();
  ListMessageLog(const ListMessageLog&) = delete;
  ListMessageLog& operator=(const ListMessageLog&) = delete;

  const std::vector<ListMessage>& Messages() const { return messages_; }
  // The messages of one kind, in order.
  std::vector<ListMessage> Only(UINT message) const;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HWND list_;
  WNDPROC original_ = nullptr;
  std::vector<ListMessage> messages_;
};

// Readable names for test output.
std::string ListMessageName(UINT message);
void PrintTo(const ListMessage& message, std::ostream* out);
