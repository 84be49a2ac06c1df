/*
 * Plays the host calling the folder-size command a second time from inside an outer run, over its
 * own small temporary folder and a second report list in the host's pane, and checks what that
 * nested call did. Prepare must run first: it makes the list's columns, the files on disk and one
 * row per folder. Call sends a host call record, times the call and counts the message boxes it
 * added, then checks its result, its boxes, the host window staying disabled with exactly one
 * progress dialog left, and finally the list cells through CheckList. BeforeOpen reaches the
 * command as a sizing hook with this object as context, and SeenDialogs is fed by the host's timer
 * firings during the call; both matter only for call 2.
 */
#include "tests/plugin/command_random_runs/nested_command.h"

#include <commctrl.h>

#include <algorithm>

#include "plugin/invocation_flow.h"
#include "tests/plugin/command_random_runs/expected_texts.h"
#include "tests/plugin/command_random_runs/host_look.h"
#include "tests/support/latency_bounds.h"
#include "tools/host_model/host_call.h"
#include "tools/host_model/host_list.h"
#include "tools/host_model/progress_dialog_finder.h"
#include "tools/host_model/text_conversion.h"

namespace {

// The exact text and caption that call 0's single box must carry, compared against the recorder's
// entries.
constexpr wchar_t kNothingTargeted[] = L"ファイル・フォルダが存在しないか，選択されていません";
constexpr wchar_t kCommandCaption[] = L"フォルダサイズの計算";

// The nested folder's two folders and what each holds.
struct NestedFolder {
  const wchar_t* name;
  ExpectedFigures figures;
};
// These figures must stay in step with the files Prepare makes: n1 holds a 1536-byte file, n2 a
// 5-byte file and a subfolder c holding an empty file.
const NestedFolder kFolders[] = {{L"n1", {false, false, 1536, 1, 0}},
                                 {L"n2", {false, false, 5, 2, 1}}};

// Converts to UTF-8 and adds quotes, so an empty cell still shows as "" in a fault line.
std::string Quoted(const std::wstring& text) { return "\"" + ToUtf8(text) + "\""; }

}  // namespace

NestedCommand::NestedCommand(const DrawnRun& run, HWND topLevel, HWND wholeFolder, HWND pane,
                             const MessageBoxRecorder* boxes)
    : run_(run), topLevel_(topLevel), wholeFolder_(wholeFolder), pane_(pane), boxes_(boxes) {}

// The list is only destroyed if Prepare managed to create it.
NestedCommand::~NestedCommand() {
  if (list_) DestroyWindow(list_);
}

bool NestedCommand::Prepare() {
  list_ = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 120, 300, 80,
                          pane_, nullptr, GetModuleHandleW(nullptr), nullptr);
  const wchar_t* titles[] = {L"名前", L"サイズ", L"内容"};
  // Each later step runs only while made is still true, so the first failure stops all further
  // window and disk work.
  bool made = list_ != nullptr && folder_.Valid();
  for (int column = 0; made && column < 3; ++column) {
    made = InsertListColumn(list_, column, titles[column], 100);
  }
  made = made && folder_.MakeFolder(L"n1") && folder_.MakeFile(L"n1\\a.bin", 1536) &&
         folder_.MakeFolder(L"n2") && folder_.MakeFile(L"n2\\b.bin", 5) &&
         folder_.MakeFolder(L"n2\\c") && folder_.MakeFile(L"n2\\c\\d.bin", 0);
  const HostLook look = LookOf(run_.host);
  // Rows get lParams 1 and 2 in kFolders order, labelled with the name the host's look gives a
  // folder; CheckList derives the label the same way to find them.
  LPARAM param = 1;
  for (const NestedFolder& folder : kFolders) {
    DrawnItem item;
    item.name = folder.name;
    item.folder = true;
    made = made && AppendListRow(list_, DisplayNameOf(look, item), param++) != -1;
  }
  if (!made) setUpFault_ = "the nested command's list or folder could not be made";
  return made;
}

// Runs before the command opens a path, with self being the NestedCommand put in the hooks by
// Call. Only call 2 sleeps, and only at the first path containing \n1; held_ is set first, so no
// later opening sleeps again.
void NestedCommand::BeforeOpen(void* self, const std::wstring& path) noexcept {
  NestedCommand& nested = *static_cast<NestedCommand*>(self);
  // Past the dialog's delay, once: the nested run's own dialog comes.
  if (nested.which_ != 2 || nested.held_ || path.find(L"\\n1") == std::wstring::npos) return;
  nested.held_ = true;
  Sleep(1600);
}

// Two or more dialogs at one firing means the nested dialog stood beside the outer one; once set,
// the flag is never cleared.
void NestedCommand::SeenDialogs(int count) {
  if (count >= 2) ownDialogSeen_ = true;
}

void NestedCommand::Call(int which) {
  which_ = which;
  std::vector<std::string> selected;
  // Call 0 selects nothing; calls 1 and 2 select both folders by full path.
  if (which != 0) {
    for (const NestedFolder& folder : kFolders)
      selected.push_back(ToAnsi(folder_.Path() + folder.name));
  }
  const std::wstring path = folder_.Path();
  HostCall call;
  // Drops the last character of Path(), its trailing separator, so the folder is passed as, for
  // example, C:\t\x rather than C:\t\x\.
  call.Set(topLevel_, wholeFolder_, list_, ToAnsi(path.substr(0, path.size() - 1)), selected);
  const HostCallRecord record = call.Record();
  CommandOptions options;
  options.sizing.workers = 2;
  options.sizing.hooks.context = this;
  options.sizing.hooks.beforeOpen = BeforeOpen;
  // The recorder is shared with the outer run, so only boxes added after this index are the nested
  // call's.
  firstBox_ = boxes_->Boxes().size();
  // calling_ brackets only the command itself, so Calling() is true just for the firings inside
  // it.
  calling_ = true;
  const DWORD start = GetTickCount();
  const int result = RunFolderSizeCommandForHost(&record, options);
  callMs_ = GetTickCount() - start;
  calling_ = false;
  called_ = true;
  boxCount_ = boxes_->Boxes().size() - firstBox_;

  // A refusal for nothing targeted returns 0; a run over both folders returns 1.
  const int expected = which == 0 ? 0 : 1;
  if (result != expected) {
    faults_.push_back("the nested call " + std::to_string(which) + " returned " +
                      std::to_string(result) + ", expected " + std::to_string(expected));
  }
  const bool boxRight = which == 0 ? boxCount_ == 1 &&
                                         boxes_->Boxes()[firstBox_].text == kNothingTargeted &&
                                         boxes_->Boxes()[firstBox_].caption == kCommandCaption &&
                                         boxes_->Boxes()[firstBox_].owner == topLevel_
                                   : boxCount_ == 0;
  if (!boxRight) {
    faults_.push_back("the nested call " + std::to_string(which) + " showed " +
                      std::to_string(boxCount_) + " boxes" +
                      (which == 0 ? ", expected the one of nothing targeted, owned by the host"
                                  : ", expected none"));
  }
  // The outer dialog keeps the host disabled, so the nested call must not re-enable it on its way
  // out.
  if (IsWindowEnabled(topLevel_)) {
    faults_.push_back("the host's window enabled after the nested call, the outer dialog still up");
  }
  if (!FindProgressDialog(topLevel_))
    faults_.push_back("the outer dialog gone after the nested call");
  if (ProgressDialogCount(topLevel_, GetCurrentThreadId()) != 1) {
    faults_.push_back("the nested call left a dialog of its own");
  }
  // A missing own dialog is a fault only when call 2 outlasted the promised dialog delay plus the
  // message gap bound; a shorter call may end before its dialog is due.
  if (which == 2 && !ownDialogSeen_ && callMs_ > kDialogDelayPromiseMs + kMessageGapBoundMs) {
    faults_.push_back("the nested call took " + std::to_string(callMs_) +
                      " ms and showed no dialog of its own");
  }
  CheckList();
}

// For call 0 both rows must still show empty size and count cells; otherwise each must show the
// texts for a complete outcome of its figures. Every row whose first cell matches the label is
// checked. When the host has no count column (-1), the shown count is taken as empty.
void NestedCommand::CheckList() {
  const HostLook look = LookOf(run_.host);
  const int count = ListRowCount(list_);
  for (const NestedFolder& folder : kFolders) {
    DrawnItem item;
    item.name = folder.name;
    item.folder = true;
    const std::wstring label = DisplayNameOf(look, item);
    const CellTexts texts = which_ == 0
                                ? CellTexts{L"", L""}
                                : ExpectedTexts(RowOutcome::kComplete, folder.figures, run_.host);
    for (int row = 0; row < count; ++row) {
      if (ListCellText(list_, row, 0) != label) continue;
      const std::wstring size = ListCellText(list_, row, run_.host.sizeColumn);
      const std::wstring counts =
          run_.host.countColumn == -1 ? L"" : ListCellText(list_, row, run_.host.countColumn);
      if (size != texts.size || counts != texts.count) {
        faults_.push_back("the nested call's row " + Quoted(label) + " shows " + Quoted(size) +
                          " " + Quoted(counts) + ", expected " + Quoted(texts.size) + " " +
                          Quoted(texts.count));
      }
    }
  }
}
