/*
 * Measures when the host's thread pumps messages by pairing a probing thread with a message hook
 * on the host thread, which share the file-level g_probe. StartPumpProbe records the host and its
 * thread, installs SeeProbe and starts ProbeDialog. Every 2 ms ProbeDialog finds the progress
 * dialog, posts it a marked WM_NULL and timestamps changes in the dialog's path and totals lines.
 * SeeProbe timestamps each marked message as it leaves the queue. StopPumpProbe ends both, groups
 * the probe times into pumps and measures the gaps, both overall and from the end's beginning.
 */
#include "tools/host_standin/pump_probe.h"

#include <atomic>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "tools/host_standin/run_timers.h"

namespace {

// Marks the probe's WM_NULL so that SeeProbe can tell it apart from any other WM_NULL on the
// queue.
constexpr WPARAM kProbe = 0x50524F42;  // the probe's mark in wParam
constexpr DWORD kProbeEveryMs = 2;
// A probe closer than this to the first probe of the current pump is counted as part of that pump.
constexpr double kOnePumpMs = 5.0;
constexpr int kPathLine = IDC_PROGRESS_PATH;
constexpr int kTotalsLine = IDC_PROGRESS_TOTALS;
const wchar_t kWritingRows[] = L"結果を書き込んでいます…";

struct Probe {
  HWND host = nullptr;
  DWORD hostThread = 0;
  HHOOK hook = nullptr;
  HANDLE thread = nullptr;
  std::atomic<bool> stop{false};
  std::vector<double> taken;  // when probes were taken, on the host's thread
  // Written by the probing thread, read once it has ended.
  double endSaidAt = 0;
  double totalsChangedAt = 0;
};
Probe g_probe;

struct DialogSearch {
  HWND owner;
  HWND found;
};

BOOL CALLBACK MatchDialog(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<DialogSearch*>(lParam);
  wchar_t className[16];
  if (::GetClassNameW(window, className, 16) && lstrcmpW(className, L"#32770") == 0 &&
      ::GetWindow(window, GW_OWNER) == search->owner && ::GetDlgItem(window, kPathLine)) {
    search->found = window;
    // Returning FALSE ends the enumeration at the first match.
    return FALSE;
  }
  return TRUE;
}

HWND ProgressDialogOf(HWND host, DWORD thread) {
  DialogSearch search = {host, nullptr};
  ::EnumThreadWindows(thread, MatchDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring LineText(HWND dialog, int id) {
  wchar_t text[512] = L"";
  HWND line = ::GetDlgItem(dialog, id);
  // Text longer than 511 characters is cut off, and a missing line gives an empty text.
  if (line) ::InternalGetWindowText(line, text, 512);
  return text;
}

DWORD WINAPI ProbeDialog(void*) {
  std::wstring totals;
  while (!g_probe.stop.load()) {
    const HWND dialog = ProgressDialogOf(g_probe.host, g_probe.hostThread);
    if (dialog) {
      ::PostMessageW(dialog, WM_NULL, kProbe, 0);
      // Only the first time the path line shows the writing-rows text is recorded.
      if (g_probe.endSaidAt == 0 && LineText(dialog, kPathLine) == kWritingRows) {
        g_probe.endSaidAt = RunClockMs();
      }
      const std::wstring now = LineText(dialog, kTotalsLine);
      // totalsChangedAt moves with every change, so after the run it holds the time of the totals'
      // last change.
      if (now != totals) {
        totals = now;
        g_probe.totalsChangedAt = RunClockMs();
      }
    }
    ::Sleep(kProbeEveryMs);
  }
  return 0;
}

LRESULT CALLBACK SeeProbe(int code, WPARAM wParam, LPARAM lParam) {
  // Only messages actually removed from the queue count, so a probe that is only peeked at is not
  // noted twice.
  if (code == HC_ACTION && wParam == PM_REMOVE) {
    const MSG& message = *reinterpret_cast<const MSG*>(lParam);
    if (message.message == WM_NULL && message.wParam == kProbe) {
      g_probe.taken.push_back(RunClockMs());
    }
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

bool StartPumpProbe(HWND host) {
  g_probe.host = host;
  g_probe.hostThread = ::GetCurrentThreadId();
  g_probe.stop = false;
  g_probe.taken.clear();
  // Leaves room for 1,048,576 probes, about 35 minutes at one per 2 ms, so push_back in the hook
  // does not reallocate during a run of that length.
  g_probe.taken.reserve(1 << 20);
  g_probe.endSaidAt = 0;
  g_probe.totalsChangedAt = 0;
  g_probe.hook = ::SetWindowsHookExW(WH_GETMESSAGE, SeeProbe, nullptr, g_probe.hostThread);
  // Without the hook no probe could be seen, so the probing thread is not started.
  if (!g_probe.hook) return false;
  g_probe.thread = ::CreateThread(nullptr, 0, ProbeDialog, nullptr, 0, nullptr);
  return g_probe.thread != nullptr;
}

PumpGaps StopPumpProbe(double from) {
  g_probe.stop = true;
  // The probing thread is stopped and joined first; the hook is removed only after that thread has
  // ended.
  if (g_probe.thread) {
    ::WaitForSingleObject(g_probe.thread, INFINITE);
    ::CloseHandle(g_probe.thread);
    g_probe.thread = nullptr;
  }
  if (g_probe.hook) ::UnhookWindowsHookEx(g_probe.hook);
  g_probe.hook = nullptr;

  // The pumps: probes taken less than 1 ms apart are one pump's.
  std::vector<double> pumps;
  for (const double at : g_probe.taken) {
    // Each probe is compared with the first probe of the current pump: probes at 100.0, 101.5,
    // 103.0 and 140.0 ms give two pumps, at 100.0 and 140.0.
    if (pumps.empty() || at - pumps.back() >= kOnePumpMs) pumps.push_back(at);
  }
  PumpGaps gaps;
  gaps.pumps = static_cast<int>(pumps.size());
  // When no pump was seen, every other field keeps its zero.
  if (pumps.empty()) return gaps;
  gaps.firstPump = pumps.front();
  gaps.lastPump = pumps.back();
  for (size_t i = 1; i < pumps.size(); ++i) {
    if (pumps[i] - pumps[i - 1] > gaps.longestGap) gaps.longestGap = pumps[i] - pumps[i - 1];
  }
  gaps.endSaid = g_probe.endSaidAt != 0;
  // A non-zero from wins, then the path line's signal, then the totals' last change; if all of
  // these are 0, the end's fields stay at zero.
  gaps.endBegan = from != 0 ? from : gaps.endSaid ? g_probe.endSaidAt : g_probe.totalsChangedAt;
  if (gaps.endBegan == 0) return gaps;
  double last = gaps.endBegan;
  for (const double pump : pumps) {
    if (pump < gaps.endBegan) continue;
    ++gaps.endPumps;
    // last starts at endBegan, so the first gap runs from there: endBegan 150 with pumps at 100,
    // 160 and 190 gives endPumps 2 and endLongestGap 30.
    if (pump - last > gaps.endLongestGap) gaps.endLongestGap = pump - last;
    last = pump;
  }
  return gaps;
}
