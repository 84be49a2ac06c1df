/*
 * Plays a run's drawn host events from a timer on the host's top-level window while the command
 * pumps messages. Start registers the timer under this object's address, so the static Fire can
 * recover the object. Fire counts only the firings with the progress dialog up and skips those
 * made while the nested call pumps. It checks the activation and the window's enabled state, then
 * hands each matching event to Play. Play either acts at once or, for changes to the list, goes
 * through ChangeList. ChangeList marks the writes as the host's and gives the ledger the rows
 * before and after.
 */
#include "tests/plugin/command_random_runs/host_events.h"

#include <commctrl.h>

#include <utility>

#include "tests/plugin/command_random_runs/seeded_draw.h"
#include "tools/host_model/host_list.h"
#include "tools/host_model/progress_dialog_finder.h"
#include "tools/host_model/text_conversion.h"

HostEvents::HostEvents(const DrawnRun& run, HWND topLevel, HWND other, HWND list,
                       std::vector<std::wstring> targetNames, ListWrites& writes, RowLedger& ledger,
                       DiskFaults& disk, const ListingWatch& watch, NestedCommand* nested,
                       CancelMark& cancel, RunLog& log, LPARAM firstParam)
    : run_(run),
      topLevel_(topLevel),
      other_(other),
      list_(list),
      targetNames_(std::move(targetNames)),
      writes_(writes),
      ledger_(ledger),
      disk_(disk),
      watch_(watch),
      nested_(nested),
      cancel_(cancel),
      log_(log),
      nextParam_(firstParam),
      played_(run.events.size()) {}

bool HostEvents::Start() {
  // The timer's id is this object's address, which Fire casts back; Stop kills the timer by the
  // same id, and the destructor calls Stop so no firing outlives the object.
  running_ = SetTimer(topLevel_, reinterpret_cast<UINT_PTR>(this), USER_TIMER_MINIMUM, Fire) != 0;
  return running_;
}

void HostEvents::Stop() {
  if (running_) KillTimer(topLevel_, reinterpret_cast<UINT_PTR>(this));
  running_ = false;
}

void CALLBACK HostEvents::Fire(HWND, UINT, UINT_PTR self, DWORD) {
  HostEvents& events = *reinterpret_cast<HostEvents*>(self);
  // While the nested run pumps, its firings are not counted as the outer run's, so outer firing
  // numbers do not advance until it returns.
  if (events.nested_ && events.nested_->Calling()) {
    // The nested run pumps: its firings are its own, not the outer run's.
    events.nested_->SeenDialogs(ProgressDialogCount(events.topLevel_, GetCurrentThreadId()));
    return;
  }
  const HWND dialog = FindProgressDialog(events.topLevel_);
  if (!dialog) {
    ++events.firingsWithoutDialog_;  // a message box's loop, say
    return;
  }
  // Firings are numbered from 1 and counted only with the dialog up; each drawn event's firing
  // number is matched against this count.
  const int firing = ++events.firings_;
  events.firingTicks_.push_back(GetTickCount());
  // The dialog takes the focus when it is activated, not when another
  // window is: the activation stays where the user put it.
  if (events.otherActivated_ && GetActiveWindow() != events.other_) {
    // otherActivated_ was set by a kActivateOther at the previous firing; if the other window is
    // no longer active now, that is recorded as a fault.
    events.faults_.push_back("the activation went back from another window to " +
                             std::string(GetActiveWindow() == dialog ? "the dialog" : "elsewhere") +
                             " by the next firing");
  }
  events.otherActivated_ = false;
  if (firing == 1) events.log_.Add("host: the timer's first firing with the dialog up");
  if (IsWindowEnabled(events.topLevel_)) events.enabledAt_.push_back(firing);
  // True at one firing only: the first after the watch reports the pass's end.
  const bool atTheEnd = !events.endSeen_ && events.watch_.PassEnded();
  if (atTheEnd) {
    events.endSeen_ = true;
    events.log_.Add("host: the first firing after the pass's end");
  }
  for (size_t i = 0; i < events.run_.events.size(); ++i) {
    const DrawnEvent& event = events.run_.events[i];
    // Several events can share a firing and play in index order; an event marked atTheEnd ignores
    // its firing number.
    if (event.atTheEnd ? atTheEnd : event.firing == firing) events.Play(i, dialog);
  }
  // Enabled and disabled again in one message: nobody can tell that from
  // a window left disabled, and the host's last word is disabled anyway.
  if (events.enabledInFiring_) events.hostEnabled_ = true;
  events.enabledInFiring_ = false;
}

void HostEvents::Play(size_t index, HWND dialog) {
  const DrawnEvent& event = run_.events[index];
  EventPlayed& played = played_[index];
  log_.Add("host: firing " + std::to_string(firings_) + ", " + EventKindName(event.kind));
  played.firing = firings_;
  switch (event.kind) {
    case DrawnEventKind::kCancelButton:
    case DrawnEventKind::kCancelEscape:
    case DrawnEventKind::kCancelClose: Cancel(event, dialog); break;
    case DrawnEventKind::kQuit:
      PostQuitMessage(event.number);
      ++quits_;
      lastQuitCode_ = event.number;
      break;
    case DrawnEventKind::kResize:
      SetWindowPos(topLevel_, nullptr, 0, 0, event.number, event.height,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    case DrawnEventKind::kActivateOther:
      SetActiveWindow(other_);
      // The other window is watched at the next firing only if the activation really took.
      otherActivated_ = GetActiveWindow() == other_;
      if (!otherActivated_) {
        faults_.push_back(std::string("another window activated: the activation went to ") +
                          (GetActiveWindow() == dialog ? "the dialog" : "elsewhere"));
      }
      break;
    case DrawnEventKind::kHostEnables:
      EnableWindow(topLevel_, TRUE);
      enabledInFiring_ = true;
      break;
    case DrawnEventKind::kHostDisables:
      EnableWindow(topLevel_, FALSE);
      enabledInFiring_ = false;
      break;
    case DrawnEventKind::kNestedCommand:
      // The nested call happens at most once per run; any later draw is kept as left out.
      if (!nested_ || nested_->Called()) {
        played.leftOut = "the host calls the command again once a run";
        break;
      }
      nestedCall_.first = GetTickCount();
      nested_->Call(event.number);
      // These ticks bracket the nested run, whose firings are not in FiringTicks.
      nestedCall_.second = GetTickCount();
      // The nested run's dialog may take the activation, so the outer check is dropped.
      otherActivated_ = false;
      break;
    default: played.leftOut = ChangeList(event); break;
  }
}

void HostEvents::Cancel(const DrawnEvent& event, HWND dialog) {
  // A click on the dialog's button activates the dialog, as a user's does.
  otherActivated_ = false;
  const DWORD now = GetTickCount();
  // Only the first cancel stamps the tick and tells the disk faults; later cancels still send
  // their input to the dialog.
  if (!cancel_.cancelled) {
    cancel_.cancelled = true;
    cancel_.tick = now;
    disk_.Cancelled(now);
  }
  HWND button = GetDlgItem(dialog, IDCANCEL);
  if (event.kind == DrawnEventKind::kCancelButton) {
    // BM_CLICK is sent, so it is handled before this firing returns; Esc and the close box are
    // posted and arrive after it.
    SendMessageW(button, BM_CLICK, 0, 0);
  } else if (event.kind == DrawnEventKind::kCancelEscape) {
    PostMessageW(button, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  } else {
    PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
}

LPARAM HostEvents::InsertRow(int index, const std::wstring& label,
                             const std::array<std::wstring, 2>& cells) {
  // Params rise from firstParam, so every inserted row, including each row a refresh reinserts,
  // gets a param the ledger has not seen.
  const LPARAM param = nextParam_++;
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = index;
  item.pszText = const_cast<wchar_t*>(label.c_str());
  item.lParam = param;
  const int row =
      static_cast<int>(SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  SetListCellText(list_, row, 1, cells[0]);
  SetListCellText(list_, row, 2, cells[1]);
  ledger_.Made(param, label, cells);
  return param;
}

std::string HostEvents::ChangeList(const DrawnEvent& event) {
  // Everything that reaches the list from here is the host's.
  writes_.HostEditing(true);
  const std::vector<ListRowNow> before = ReadListRows(list_);
  const int count = static_cast<int>(before.size());
  // A folder holds one item of a name, and its list one row: a row renamed
  // or inserted under a label that another row carries as it stands (letter
  // case included) is no change that a host makes.
  if (event.kind == DrawnEventKind::kRename || event.kind == DrawnEventKind::kInsert) {
    // The row being renamed may already carry the new label without a clash; for example, count 3
    // and row 7 rename row 1, so only rows 0 and 2 are compared.
    const int renamed = event.kind == DrawnEventKind::kRename && count > 0 ? event.row % count : -1;
    for (int row = 0; row < count; ++row) {
      if (row != renamed && before[static_cast<size_t>(row)].label == event.label) {
        log_.Add("host: left out, a row carries that label already");
        writes_.HostEditing(false);
        return "a row carries that label already";
      }
    }
  }
  switch (event.kind) {
    case DrawnEventKind::kRefresh: {
      // The host reads its folder again: every row anew, with the host's
      // own cells, in another order.
      std::vector<ListRowNow> rows = before;
      // Seeded by the event's number, a refresh reshuffles the same way on every replay of the
      // run.
      SeededDraw order(static_cast<std::uint64_t>(event.number));
      order.Shuffle(rows);
      // As a host fills its list: one repaint for all the rows.
      SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
      SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
      for (const ListRowNow& row : rows) {
        // Each row is deleted from the ledger under its old param and made again under a new one.
        // It keeps the cells the ledger holds for it, falling back to the cells read from the
        // list.
        const std::array<std::wstring, 2>* cells = ledger_.CellsOf(row.param);
        ledger_.Deleted(row.param);
        // Inserting at the current count appends, so the shuffled order is kept.
        InsertRow(ListRowCount(list_), row.label, cells ? *cells : row.cells);
      }
      SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
      break;
    }
    case DrawnEventKind::kRename:
      if (count > 0) {
        const int row = event.row % count;
        LVITEMW item{};
        item.iSubItem = 0;
        item.pszText = const_cast<wchar_t*>(event.label.c_str());
        SendMessageW(list_, LVM_SETITEMTEXTW, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&item));
        ledger_.Renamed(before[static_cast<size_t>(row)].param, event.label);
      }
      break;
    case DrawnEventKind::kDelete:
      if (count > 0) {
        const int row = event.row % count;
        SendMessageW(list_, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
        ledger_.Deleted(before[static_cast<size_t>(row)].param);
      }
      break;
    case DrawnEventKind::kInsert:
      // The modulus uses count + 1 so an insert can land after the last row; for example, count 3
      // and row 7 give index 3, the end.
      InsertRow(event.row % (count + 1), event.label, {L"", L"-"});
      break;
    default: break;
  }
  const std::vector<ListRowNow> after = ReadListRows(list_);
  writes_.HostEditing(false);
  // The ledger works out what changed from the two readings, given the target names.
  ledger_.Changed(before, after, targetNames_);
  std::string labels;
  // The log line lists at most 40 labels, then the total.
  for (size_t row = 0; row < after.size() && row < 40; ++row) {
    labels += " \"" + ToUtf8(after[row].label) + "\"";
  }
  if (after.size() > 40) labels += " ... (" + std::to_string(after.size()) + " rows)";
  log_.Add("host: the rows now:" + labels);
  // A rename or delete on an empty list changes nothing and is kept as left out; an insert into an
  // empty list still goes in.
  if (count == 0 &&
      (event.kind == DrawnEventKind::kRename || event.kind == DrawnEventKind::kDelete)) {
    return "the list holds no row";
  }
  return std::string();
}
