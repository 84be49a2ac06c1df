// Which host generation a window belongs to, read from real window trees.
//
// Time limit: 30 s (slowest of 20 runs on wine64: 6 s)
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "host/host_generation.h"
#include "tools/host_model/host_windows.h"

namespace {

// These spellings differ from the marks that the detection looks for. The cases expect the
// lower-case class and caption to be recognised, and the caption with more text after it not to
// be.
constexpr wchar_t kGeneration5LowerClass[] = L"{126856c8-3533-4228-8231-d12bd9abe776}";
constexpr wchar_t kGeneration4LowerClass[] = L"{52402021-f177-4445-8709-d86785449a5c}";
constexpr wchar_t kGeneration2LowerCaption[] = L"{f8051f4a-7426-43a6-bb50-68c859b75634}";
constexpr wchar_t kGeneration2CaptionWithMore[] = L"{F8051F4A-7426-43A6-BB50-68C859B75634} x";
// A top-level class with no host mark, and a class whose procedure counts the caption reads of the
// windows below the top.
constexpr wchar_t kOtherClass[] = L"VardelTestOtherProgram";
constexpr wchar_t kProbeClass[] = L"VardelTestCaptionProbe";

// How often each probe window was asked for its caption.
std::map<HWND, int> g_captionReads;

LRESULT CALLBACK ProbeProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Every WM_GETTEXT is counted, whoever sends it, and is then handled as usual so the caption
  // still reads back.
  if (message == WM_GETTEXT) ++g_captionReads[window];
  return DefWindowProcW(window, message, wParam, lParam);
}

std::string ClassNameOf(HWND window) {
  char name[256] = "";
  // GetClassNameA returns the number of characters copied, or 0 on failure, so a failure gives an
  // empty name.
  return std::string(name, static_cast<size_t>(GetClassNameA(window, name, sizeof name)));
}

std::string Narrow(const wchar_t* text) {
  // Each wide character is cut down to a char, which keeps only ASCII text intact.
  return std::string(text, text + wcslen(text));  // the identifiers are ASCII
}

// A stale handle must be treated like null: destroying the host destroys the list window with it,
// as the assertion before the last check makes sure.
TEST(DetectHostGeneration, NullOrDestroyedWindowBelongsToNoHost) {
  EXPECT_EQ(DetectHostGeneration(nullptr), kNoHostGeneration);

  HostWindows host(kGeneration5);
  ASSERT_TRUE(host.Valid());
  HWND list = host.List();
  // Checked first so that the final expectation is known to test the destroyed window, not a
  // window that never matched.
  ASSERT_EQ(DetectHostGeneration(list), 5);
  DestroyWindow(host.Host());
  ASSERT_FALSE(IsWindow(list));
  EXPECT_EQ(DetectHostGeneration(list), kNoHostGeneration);
}

TEST(DetectHostGeneration, EveryWindowOfTheFixtureHostsGivesItsGeneration) {
  // kNoHostGeneration is run too, so a fixture without host marks must give no generation from any
  // of its windows.
  for (HostGeneration generation : {kGeneration5, kGeneration4, kGeneration2, kNoHostGeneration}) {
    SCOPED_TRACE(generation);
    HostWindows host(generation);
    ASSERT_TRUE(host.Valid());
    for (HWND window : {host.Host(), host.WholeFolder(), host.Pane(), host.List()}) {
      EXPECT_EQ(DetectHostGeneration(window), generation);
    }
  }
}

// The window handed over, in this tree:
//   top                  topClass, topCaption
//   ├ child              childCaption
//   │ └ grandchild
//   │   └ threeDown      deepCaption
//   popup                WS_POPUP owned by top (GetParent answers the owner)
//   └ popupChild
//   ownedOverlapped      WS_OVERLAPPED owned by top (GetParent answers null)
enum class Passed { kTop, kChild, kThreeDown, kPopup, kPopupChild, kOwnedOverlapped };

// One window tree per case: the top-level window's class and caption, the captions of child and of
// threeDown, which window is handed to the detection, and the generation expected.
struct DetectionCase {
  const char* name;
  const wchar_t* topClass;
  const wchar_t* topCaption;
  const wchar_t* childCaption;
  const wchar_t* deepCaption;
  Passed passed;
  HostGeneration expected;
};

// The class marks come first, then the caption mark. A host class at the top wins over a caption
// below it, and a caption counts only below the top-level window and only when it is the whole
// caption. An owned window without WS_POPUP counts as a top level of its own.
const DetectionCase kDetectionCases[] = {
    {"generation 5, the top-level window", kGeneration5HostClass, L"", L"", L"", Passed::kTop,
     kGeneration5},
    {"generation 5, three levels down", kGeneration5HostClass, L"", L"", L"", Passed::kThreeDown,
     kGeneration5},
    {"generation 5, owned pop-up", kGeneration5HostClass, L"", L"", L"", Passed::kPopup,
     kGeneration5},
    {"generation 5, child of an owned pop-up", kGeneration5HostClass, L"", L"", L"",
     Passed::kPopupChild, kGeneration5},
    {"generation 5 in lower case", kGeneration5LowerClass, L"", L"", L"", Passed::kChild,
     kGeneration5},
    {"generation 4, three levels down", kGeneration4HostClass, L"", L"", L"", Passed::kThreeDown,
     kGeneration4},
    {"generation 4 in lower case", kGeneration4LowerClass, L"", L"", L"", Passed::kTop,
     kGeneration4},
    {"generation 5 class wins over a generation-2 caption below", kGeneration5HostClass, L"",
     kGeneration2HostCaption, kGeneration2HostCaption, Passed::kThreeDown, kGeneration5},
    {"generation 4 class wins over a generation-2 caption below", kGeneration4HostClass, L"",
     kGeneration2HostCaption, L"", Passed::kTop, kGeneration4},
    {"generation-2 caption on a child", kOtherClass, L"", kGeneration2HostCaption, L"",
     Passed::kTop, kGeneration2},
    {"generation-2 caption three levels down, lower case", kOtherClass, L"", L"",
     kGeneration2LowerCaption, Passed::kTop, kGeneration2},
    {"generation-2 caption, passing the window that carries it", kOtherClass, L"", L"",
     kGeneration2HostCaption, Passed::kThreeDown, kGeneration2},
    {"generation 2, owned pop-up", kOtherClass, L"", kGeneration2HostCaption, L"", Passed::kPopup,
     kGeneration2},
    {"generation-2 caption on the top-level window only", kOtherClass, kGeneration2HostCaption, L"",
     L"", Passed::kTop, kNoHostGeneration},
    {"generation-2 caption followed by more text", kOtherClass, L"", kGeneration2CaptionWithMore,
     kGeneration2CaptionWithMore, Passed::kThreeDown, kNoHostGeneration},
    {"no mark anywhere", kOtherClass, L"host", L"child", L"deep", Passed::kChild,
     kNoHostGeneration},
    {"owned window without WS_POPUP is a top-level window of its own", kGeneration5HostClass, L"",
     L"", L"", Passed::kOwnedOverlapped, kNoHostGeneration},
};

TEST(DetectHostGeneration, WalksUpToTheTopLevelWindowAndReadsItsMarks) {
  ScopedWindowClass probeClass(kProbeClass, ProbeProcedure);
  ASSERT_TRUE(probeClass.Valid());
  for (const DetectionCase& test : kDetectionCases) {
    SCOPED_TRACE(test.name);
    // Class names ignore case: each case registers its own spelling and drops
    // it again, and the precondition below makes sure that spelling is used.
    ScopedWindowClass topClass(test.topClass);
    ASSERT_TRUE(topClass.Owned());
    ScopedWindow top(MakeTopLevelWindow(test.topClass, test.topCaption));
    ASSERT_TRUE(top);
    ASSERT_EQ(ClassNameOf(top.get()), Narrow(test.topClass));
    HWND child = MakeWindow(kProbeClass, test.childCaption, top.get());
    HWND grandchild = MakeWindow(kProbeClass, L"", child);
    HWND threeDown = MakeWindow(kProbeClass, test.deepCaption, grandchild);
    HWND popup = MakeOwnedPopup(kProbeClass, L"", top.get());
    HWND popupChild = MakeWindow(kProbeClass, L"", popup);
    // Created with CreateWindowExW so that it gets top as its owner without WS_POPUP.
    HWND ownedOverlapped = CreateWindowExW(0, kProbeClass, L"", WS_OVERLAPPED, 0, 0, 100, 100,
                                           top.get(), nullptr, nullptr, nullptr);
    // An ASSERT failure returns from the whole test, so the later cases do not run either.
    ASSERT_TRUE(child && grandchild && threeDown && popup && popupChild && ownedOverlapped);
    ASSERT_EQ(GetParent(popup), top.get());
    ASSERT_EQ(GetParent(ownedOverlapped), nullptr);
    ASSERT_EQ(GetWindow(ownedOverlapped, GW_OWNER), top.get());

    HWND passed = nullptr;
    switch (test.passed) {
      case Passed::kTop: passed = top.get(); break;
      case Passed::kChild: passed = child; break;
      case Passed::kThreeDown: passed = threeDown; break;
      case Passed::kPopup: passed = popup; break;
      case Passed::kPopupChild: passed = popupChild; break;
      case Passed::kOwnedOverlapped: passed = ownedOverlapped; break;
    }
    EXPECT_EQ(DetectHostGeneration(passed), test.expected);
  }
}

// Returning TRUE keeps EnumChildWindows going to the last window.
BOOL CALLBACK CollectWindow(HWND window, LPARAM windows) {
  reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
  return TRUE;
}

// The descendants of a window in the order EnumChildWindows visits them.
std::vector<HWND> EnumerationOrder(HWND top) {
  std::vector<HWND> windows;
  // EnumChildWindows visits every descendant, not only the direct children, so the vector lists
  // the whole tree.
  EnumChildWindows(top, CollectWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

TEST(DetectHostGeneration, Generation2SearchEndsAtTheFirstMatchingCaption) {
  ScopedWindowClass probeClass(kProbeClass, ProbeProcedure);
  ScopedWindowClass topClass(kOtherClass);
  ASSERT_TRUE(probeClass.Valid() && topClass.Valid());
  // Matching captions before and after the match in either sibling order;
  // the match's own child always comes after it.
  ScopedWindow top(MakeTopLevelWindow(kOtherClass, L""));
  ASSERT_TRUE(top);
  HWND first = MakeWindow(kProbeClass, L"first", top.get());
  HWND second = MakeWindow(kProbeClass, L"", first);
  HWND match = MakeWindow(kProbeClass, kGeneration2LowerCaption, second);
  ASSERT_TRUE(first && second && match);
  ASSERT_TRUE(MakeWindow(kProbeClass, kGeneration2HostCaption, match));
  ASSERT_TRUE(MakeWindow(kProbeClass, kGeneration2HostCaption, second));
  ASSERT_TRUE(MakeWindow(kProbeClass, kGeneration2HostCaption, first));
  ASSERT_TRUE(MakeWindow(kProbeClass, kGeneration2HostCaption, top.get()));
  const std::vector<HWND> order = EnumerationOrder(top.get());
  // Seven descendants: first, second, match and the four children that carry the caption.
  ASSERT_EQ(order.size(), 7u);
  const auto matchAt = std::find(order.begin(), order.end(), match);
  ASSERT_NE(matchAt, order.end());
  ASSERT_GE(order.end() - matchAt, 2) << "no window after the match to prove the stop";

  g_captionReads.clear();
  // The top-level window carries no host class, so the result can only come from the caption
  // search below it.
  EXPECT_EQ(DetectHostGeneration(top.get()), 2);
  for (auto window = order.begin(); window != order.end(); ++window) {
    SCOPED_TRACE(window - order.begin());
    // A window is read once if the enumeration reaches it at or before match, and never after it:
    // the first match found ends the search, although other matching captions are still ahead.
    EXPECT_EQ(g_captionReads[*window], window <= matchAt ? 1 : 0);
  }
}

// A child with a generation-2 caption under a host-class window is never read: the class alone
// decides.
TEST(DetectHostGeneration, HostClassDecidesWithoutSearchingBelow) {
  ScopedWindowClass probeClass(kProbeClass, ProbeProcedure);
  ASSERT_TRUE(probeClass.Valid());
  for (const wchar_t* hostClass : {kGeneration5HostClass, kGeneration4HostClass}) {
    ScopedWindowClass topClass(hostClass);
    ASSERT_TRUE(topClass.Valid());
    ScopedWindow top(MakeTopLevelWindow(hostClass, L""));
    ASSERT_TRUE(top);
    HWND child = MakeWindow(kProbeClass, kGeneration2HostCaption, top.get());
    ASSERT_TRUE(child);
    g_captionReads.clear();
    // The loop goes over the same two constants, so comparing the pointers picks the expected
    // generation.
    EXPECT_EQ(DetectHostGeneration(child), hostClass == kGeneration5HostClass ? 5 : 4);
    EXPECT_EQ(g_captionReads[child], 0);
  }
}

}  // namespace
