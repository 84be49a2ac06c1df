// Records the list-view messages that a list control receives, the way
// Wine's own list-view tests do: the control is subclassed, and each message
// of interest is logged with what it carried before the control handles it.
// Compare a log with a literal table through SequenceMatches
// (tests/support/message_sequence.h).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct ListMessage {
  UINT message = 0;   // LVM_FINDITEMW, LVM_SETITEMW, LVM_SORTITEMS, ...
  int item = -1;      // LVM_SETITEMW, LVM_GETITEMTEXTW: the row; LVM_FINDITEMW: the start;
                      // WM_SETREDRAW: on
  int subItem = -1;   // LVM_SETITEMW, LVM_GETITEMTEXTW: iSubItem
  std::wstring text;  // LVM_SETITEMW: the text; LVM_FINDITEMW: the name sought

  bool operator==(const ListMessage& other) const {
    return message == other.message && item == other.item && subItem == other.subItem &&
           text == other.text;
  }
};

// Logs every LVM_FINDITEMW, LVM_SETITEMW, LVM_SETITEMTEXTW and LVM_SORTITEMS
// (and their narrow forms), and every WM_SETREDRAW (item: its wParam), sent
// to the list while the object lives; with reads, every LVM_GETITEMTEXTW and
// LVM_GETITEMCOUNT too (item: the count it answered).
class ListMessageLog {
 public:
  explicit ListMessageLog(HWND list, bool reads = false);
  ~ListMessageLog();
  ListMessageLog(const ListMessageLog&) = delete;
  ListMessageLog& operator=(const ListMessageLog&) = delete;

  const std::vector<ListMessage>& Messages() const { return messages_; }
  // The process's current directory when each message came, in the same order.
  const std::vector<std::wstring>& CurrentDirectories() const { return directories_; }
  // The messages of one kind, in order.
  std::vector<ListMessage> Only(UINT message) const;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HWND list_;
  bool reads_;
  WNDPROC original_ = nullptr;
  std::vector<ListMessage> messages_;
  std::vector<std::wstring> directories_;
};

// How many times the whole list's labels were read in one go: an
// LVM_GETITEMCOUNT answering n (item) followed at once by the labels
// (column 0) of rows 0 to n-1 in order. Needs a log with reads.
int LabelReadings(const std::vector<ListMessage>& messages);

// How many messages of a kind, of the column given (-1: any).
int Count(const std::vector<ListMessage>& messages, UINT message, int subItem = -1);

// The message as one line of test output (UTF-8): its name, then what it
// carried ("LVM_SETITEMW(2, 1, \"<1,536>\")"; LVM_FINDITEMW: the start and the
// name sought).
std::string Describe(const ListMessage& message);
void PrintTo(const ListMessage& message, std::ostream* out);
