// SPDX-License-Identifier: MIT
// Windows: creation and destruction with their messages, the tree, the
// standard frame, window words, system values, subclassing.
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime.h"

namespace pm::test {
namespace {

// Exercises windows through the API on the fixture's headless desktop: how they are created,
// linked by parent and owner, shown, moved in the tree and destroyed. Tests that care about order
// register a class whose procedure writes to a global list, run one operation and compare the
// whole list. Those lists and the saved old procedure outlive a test, so they are cleared or set
// again before use. A class must be registered before a window of it is created. Where a limit or
// a refusal is tested, a nearby call that succeeds shows where the line runs.
class WindowTest : public RuntimeTest {};

// Logs creation and destruction under each window's text, so the order of
// the whole tree's messages shows.
std::vector<std::string> g_events;

// Reads the window's own text to name the entry, so one procedure can serve the whole tree. The
// text is already set when WM_CREATE arrives.
MRESULT TreeProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  char text[32] = "";
  WinQueryWindowText(hwnd, sizeof text, text);
  if (msg == WM_CREATE) {
    const auto *cs = static_cast<const CREATESTRUCT *>(PVOIDFROMMP(mp2));
    g_events.push_back(std::string("create ") + text + " id " + std::to_string(cs->id));
  }
  if (msg == WM_DESTROY) {
    // The children still exist while their parent hears of its end.
    const bool childAlive = WinQueryWindow(hwnd, QW_TOP, FALSE) != NULLHANDLE;
    // The note is added when a child can still be found at the moment of the message. It is
    // therefore missing for a1 and b, which have none.
    g_events.push_back(std::string("destroy ") + text + (childAlive ? " (children alive)" : ""));
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(WindowTest, DestroyTellsParentFirstThenChildrenAndInvalidatesEveryHandle) {
  ASSERT_TRUE(WinRegisterClass(hab, "Tree", TreeProc, 0, 0));
  g_events.clear();
  const HWND top =
      WinCreateWindow(HWND_DESKTOP, "Tree", "top", 0, 0, 0, 50, 50, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
  const HWND a = WinCreateWindow(top, "Tree", "a", WS_VISIBLE, 0, 0, 10, 10, top, HWND_TOP, 2, nullptr, nullptr);
  const HWND a1 = WinCreateWindow(a, "Tree", "a1", WS_VISIBLE, 0, 0, 5, 5, a, HWND_TOP, 3, nullptr, nullptr);
  // Placed at the bottom, so a stays above b though b is newer. The destroy order below relies on
  // this: siblings go from top to bottom, and a's own child goes before b.
  const HWND b = WinCreateWindow(top, "Tree", "b", WS_VISIBLE, 20, 0, 10, 10, top, HWND_BOTTOM, 4, nullptr, nullptr);
  ASSERT_NE(a1, NULLHANDLE);
  ASSERT_NE(b, NULLHANDLE);
  EXPECT_EQ(WinQueryWindow(a, QW_PARENT, FALSE), top);
  EXPECT_EQ(WinQueryWindow(a1, QW_OWNER, FALSE), a);
  EXPECT_EQ(WinQueryWindow(top, QW_TOP, FALSE), a);
  EXPECT_EQ(WinQueryWindow(top, QW_BOTTOM, FALSE), b);
  EXPECT_EQ(WinWindowFromID(top, 4), b);
  EXPECT_EQ(WinWindowFromID(top, 3), NULLHANDLE) << "only direct children";

  ASSERT_TRUE(WinDestroyWindow(top));
  const std::vector<std::string> expected = {"create top id 1",
                                             "create a id 2",
                                             "create a1 id 3",
                                             "create b id 4",
                                             "destroy top (children alive)",
                                             "destroy a (children alive)",
                                             "destroy a1",
                                             "destroy b"};
  EXPECT_EQ(g_events, expected);
  // One call on the top ended all four. Stale handles are answered with FALSE or a null result,
  // also when a message is sent to them.
  for (HWND gone : {top, a, a1, b}) {
    EXPECT_FALSE(WinIsWindow(hab, gone));
    EXPECT_FALSE(WinDestroyWindow(gone));
    EXPECT_EQ(WinSendMsg(gone, WM_USER, 0, 0), nullptr);
  }
}

TEST_F(WindowTest, HandlesAreNotReusedSoon) {
  std::vector<HWND> seen;
  // Each window is gone before the next is made, so a table that handed out its first free slot
  // would return the same handle in the second round.
  for (int i = 0; i < 200; ++i) {
    const HWND w =
        WinCreateWindow(HWND_OBJECT, kLoggingClass, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
    ASSERT_NE(w, NULLHANDLE);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), w), 0) << "handle " << w << " came back";
    seen.push_back(w);
    ASSERT_TRUE(WinDestroyWindow(w));
  }
}

// TRUE in answer to WM_CREATE stops the creation. Other messages get a null answer and no default
// handling.
MRESULT RefusingProc(HWND, USHORT msg, MPARAM, MPARAM) { return msg == WM_CREATE ? MRFROMSHORT(TRUE) : nullptr; }

TEST_F(WindowTest, AWindowThatRefusesCreationIsNotMade) {
  ASSERT_TRUE(WinRegisterClass(hab, "Refuses", RefusingProc, 0, 0));
  EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "Refuses", "", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr),
            NULLHANDLE);
  // Looks for leftovers in both places: the desktop has no child, and the driver was left with no
  // surface.
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP, FALSE), NULLHANDLE);
  EXPECT_TRUE(driver->TopLevels().empty());
}

TEST_F(WindowTest, StandardWindowHasItsControlsAndClient) {
  ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_NOBYTEALIGN | FCF_ICON;
  ASSERT_EQ(fcf, 0x500Bu);
  HWND client = NULLHANDLE;
  const HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, kLoggingClass, "Zoomlet", 0, NULLHANDLE, 1, &client);
  ASSERT_NE(frame, NULLHANDLE);
  ASSERT_NE(client, NULLHANDLE);
  EXPECT_EQ(WinWindowFromID(frame, FID_CLIENT), client);
  EXPECT_EQ(WinQueryWindow(client, QW_PARENT, FALSE), frame);
  EXPECT_EQ(WinQueryWindow(client, QW_OWNER, FALSE), frame);
  const HWND title = WinWindowFromID(frame, FID_TITLEBAR);
  const HWND sysMenu = WinWindowFromID(frame, FID_SYSMENU);
  ASSERT_NE(title, NULLHANDLE);
  ASSERT_NE(sysMenu, NULLHANDLE);
  EXPECT_EQ(WinQueryWindow(title, QW_OWNER, FALSE), frame);
  char text[16] = "";
  // The title given to the frame is found on its title bar control. The length of 7 leaves out the
  // terminator.
  EXPECT_EQ(WinQueryWindowText(title, sizeof text, text), 7);
  EXPECT_STREQ(text, "Zoomlet");
  EXPECT_FALSE(WinIsWindowVisible(frame)) << "frame style 0: hidden until shown";
  EXPECT_EQ(driver->TopLevels().count(frame), 1u) << "the frame is a top-level surface";
  EXPECT_FALSE(driver->TopLevels().at(frame).visible);

  // The reverse of the first frame: no title bar is asked for and the client class is null, so
  // neither child exists, and WS_VISIBLE shows the frame from the start.
  ULONG bare = FCF_SIZEBORDER;
  const HWND plain = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &bare, nullptr, "", 0, NULLHANDLE, 0, nullptr);
  ASSERT_NE(plain, NULLHANDLE);
  EXPECT_EQ(WinWindowFromID(plain, FID_TITLEBAR), NULLHANDLE);
  EXPECT_EQ(WinWindowFromID(plain, FID_CLIENT), NULLHANDLE);
  EXPECT_TRUE(WinIsWindowVisible(plain));

  // A client class that is not registered, or no creation flags at all, yields no frame instead of
  // one lacking its client.
  EXPECT_EQ(WinCreateStdWindow(HWND_DESKTOP, 0, &bare, "NoSuchClass", "", 0, NULLHANDLE, 0, &client), NULLHANDLE);
  EXPECT_EQ(WinCreateStdWindow(HWND_DESKTOP, 0, nullptr, kLoggingClass, "", 0, NULLHANDLE, 0, &client), NULLHANDLE);
}

TEST_F(WindowTest, ObjectWindowChildrenAreNeverShown) {
  HWND client = NULLHANDLE;
  const HWND frame = MakeFrame(FCF_TITLEBAR | FCF_SIZEBORDER, {0, 0, 100, 100}, &client);
  const HWND title = WinWindowFromID(frame, FID_TITLEBAR);
  ASSERT_TRUE(WinIsWindowVisible(title));
  ASSERT_TRUE(WinSetParent(title, HWND_OBJECT, FALSE));
  EXPECT_EQ(WinQueryWindow(title, QW_PARENT, FALSE), HWND_OBJECT);
  EXPECT_FALSE(WinIsWindowVisible(title));
  // Lookup by id goes through the current parent, so the title bar vanishes from the frame and is
  // found under the object window.
  EXPECT_EQ(WinWindowFromID(frame, FID_TITLEBAR), NULLHANDLE);
  EXPECT_EQ(WinWindowFromID(HWND_OBJECT, FID_TITLEBAR), title);
  // Succeeds because it sets the window's style. Whether the window can be seen depends on its
  // ancestors too, and the object window hides what is under it.
  EXPECT_TRUE(WinShowWindow(title, TRUE));
  EXPECT_FALSE(WinIsWindowVisible(title)) << "visible style, yet under the object window";
  EXPECT_EQ(driver->TopLevels().count(title), 0u);
  // Back on the frame it shows again.
  ASSERT_TRUE(WinSetParent(title, frame, TRUE));
  EXPECT_TRUE(WinIsWindowVisible(title));
  EXPECT_FALSE(WinSetParent(frame, title, FALSE)) << "a window cannot go under its own child";
}

TEST_F(WindowTest, SetParentToTheDesktopMakesATopLevel) {
  // Has the visible style from the start but no surface under the object window. The move to the
  // desktop creates one and the move back takes it away.
  const HWND child = WinCreateWindow(HWND_OBJECT, kLoggingClass, "", WS_VISIBLE, 5, 5, 20, 20, NULLHANDLE, HWND_TOP, 0,
                                     nullptr, nullptr);
  ASSERT_TRUE(WinSetParent(child, HWND_DESKTOP, FALSE));
  ASSERT_EQ(driver->TopLevels().count(child), 1u);
  EXPECT_TRUE(driver->TopLevels().at(child).visible);
  EXPECT_TRUE(WinQueryUpdateRect(child, nullptr)) << "a new top-level has no picture yet";
  ASSERT_TRUE(WinSetParent(child, HWND_OBJECT, FALSE));
  EXPECT_EQ(driver->TopLevels().count(child), 0u);
}

TEST_F(WindowTest, WindowWordsStayInsideTheWindow) {
  ULONG fcf = FCF_SIZEBORDER;
  HWND client = NULLHANDLE;
  const HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, kLoggingClass, "", 0, NULLHANDLE, 0, &client);
  struct Case {
    SHORT index;
    bool ok;
  };
  // The logging class has 8 bytes of words.
  static const Case cases[] = {{0, true}, {6, true}, {7, false}, {8, false}, {-7, false}, {QWS_ID, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(WinSetWindowUShort(client, c.index, 0xBEEF), c.ok ? TRUE : FALSE);
    // A refused index reads as 0, so a write that failed cannot show its value here.
    EXPECT_EQ(WinQueryWindowUShort(client, c.index), c.ok ? 0xBEEF : 0);
  }
  EXPECT_TRUE(WinSetWindowULong(client, QWL_USER, 0x12345678));
  EXPECT_EQ(WinQueryWindowULong(client, QWL_USER), 0x12345678u);
  EXPECT_FALSE(WinSetWindowULong(client, 6, 1)) << "four bytes from 6 leave the words";
  // The frame was made with style 0 and is hidden, yet its client carries the visible style and
  // will appear along with it.
  EXPECT_EQ(WinQueryWindowULong(client, QWL_STYLE) & WS_VISIBLE, WS_VISIBLE);

  for (const SHORT word : {SHORT{QWS_XRESTORE}, SHORT{QWS_YRESTORE}, SHORT{QWS_CXRESTORE}, SHORT{QWS_CYRESTORE}}) {
    EXPECT_TRUE(WinSetWindowUShort(frame, word, 77));
    EXPECT_EQ(WinQueryWindowUShort(frame, word), 77);
  }
}

TEST_F(WindowTest, SystemValuesOfTheDesktop) {
  struct Case {
    SHORT index;
    LONG value;
  };
  static const Case cases[] = {
      {SV_CXSIZEBORDER, 4},
      {SV_CYSIZEBORDER, 4},
      {SV_CXSCREEN, 320},
      {SV_CYSCREEN, 240},
      {SV_CXICON, 32},
      {SV_CYICON, 32},
      {SV_DBLCLKTIME, 500},
      {SV_CXDBLCLK, 4},
      {SV_CYDBLCLK, 4},
      {-1, 0},
      {999, 0},
  };
  // An index that is not known, below or above the range, gives 0, and so does a window other than
  // the desktop in the check after the loop.
  for (const Case &c : cases) {
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, c.index), c.value) << "index " << c.index;
  }
  EXPECT_EQ(WinQuerySysValue(HWND_OBJECT, SV_CXSCREEN), 0);
}

TEST_F(WindowTest, RectProcessAndPoints) {
  HWND client = NULLHANDLE;
  // 100 wide and 60 high with a border of 4 on each side, which leaves the client 92 by 52.
  const HWND frame = MakeFrame(FCF_SIZEBORDER, {30, 40, 130, 100}, &client);
  RECTL r{};
  ASSERT_TRUE(WinQueryWindowRect(client, &r));
  EXPECT_EQ(r.xLeft, 0);
  EXPECT_EQ(r.xRight, 92);
  EXPECT_EQ(r.yTop, 52);
  SWP screen{};
  ASSERT_TRUE(WinQueryWindowPos(HWND_DESKTOP, &screen));
  EXPECT_EQ(screen.cx, 320);
  EXPECT_EQ(screen.cy, 240);
  PID pid = 0;
  TID tid = 0;
  ASSERT_TRUE(WinQueryWindowProcess(frame, &pid, &tid));
  EXPECT_EQ(pid, static_cast<PID>(getpid()));
  // The thread id may be left out by passing null.
  EXPECT_TRUE(WinQueryWindowProcess(frame, &pid, nullptr));
  // The client begins at (30 + 4, 40 + 4) = (34, 44) on the desktop, so (1, 2) in it becomes (35,
  // 46).
  POINTL pt{1, 2};
  ASSERT_TRUE(WinMapWindowPoints(client, HWND_DESKTOP, &pt, 1));
  EXPECT_EQ(pt.x, 35);
  EXPECT_EQ(pt.y, 46);
  POINTL at{35, 46};
  // The third argument decides how deep the search goes: TRUE descends to the client, FALSE stops
  // at the desktop's own child, the frame.
  EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &at, TRUE, FALSE), client);
  EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &at, FALSE, FALSE), frame);
}

// Subclassing: the old procedure gets the same four values, and its answer
// comes back unchanged.
struct Passed {
  HWND hwnd;
  USHORT msg;
  MPARAM mp1, mp2;
};
std::vector<Passed> g_passed;
// Set from WinSubclassWindow by the tests; PassingSubclass calls it unchecked, so it must be in
// place before the subclassed window gets a message.
PFNWP g_oldProc = nullptr;

MRESULT RecordingOldProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  g_passed.push_back({hwnd, msg, mp1, mp2});
  // The answer to WM_USER is a value no default handling would give, so its return proves that the
  // result came through the subclass.
  return msg == WM_USER ? MRFROMLONG(0xC0FFEE) : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT PassingSubclass(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) { return g_oldProc(hwnd, msg, mp1, mp2); }

TEST_F(WindowTest, SubclassPassesTheSameFourValuesAndTheResultBack) {
  ASSERT_TRUE(WinRegisterClass(hab, "Recording", RecordingOldProc, 0, 0));
  const HWND w =
      WinCreateWindow(HWND_OBJECT, "Recording", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
  // Drops what was recorded during creation, so the one entry expected below is the WM_USER.
  g_passed.clear();
  g_oldProc = WinSubclassWindow(w, PassingSubclass);
  EXPECT_EQ(g_oldProc, &RecordingOldProc);
  // A null procedure is refused and changes nothing: the last check of this test still finds
  // PassingSubclass installed.
  EXPECT_EQ(WinSubclassWindow(w, nullptr), nullptr);
  MPARAM mp1 = MPFROM2SHORT(0x1234, 0x5678);
  // A real pointer fills the parameter's full width, so cutting it short anywhere on the way would
  // show.
  MPARAM mp2 = MPFROMP(&g_passed);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(w, WM_USER, mp1, mp2)), 0xC0FFEEu);
  ASSERT_EQ(g_passed.size(), 1u);
  EXPECT_EQ(g_passed[0].hwnd, w);
  EXPECT_EQ(g_passed[0].msg, WM_USER);
  EXPECT_EQ(g_passed[0].mp1, mp1);
  EXPECT_EQ(g_passed[0].mp2, mp2);
  EXPECT_EQ(WinSubclassWindow(w, g_oldProc), &PassingSubclass);
}

// The frame's own procedure stands behind a subclass too.
TEST_F(WindowTest, FrameSubclassReachesTheFrameProcedure) {
  const HWND frame = MakeFrame(FCF_SIZEBORDER, {0, 0, 60, 60});
  g_oldProc = WinSubclassWindow(frame, PassingSubclass);
  ASSERT_NE(g_oldProc, nullptr);
  // WM_QUERYTRACKINFO answered by the frame procedure itself.
  TRACKINFO ti{};
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(frame, WM_QUERYTRACKINFO, MPFROMSHORT(TF_MOVE), MPFROMP(&ti))), TRUE);
  // Two borders of 4 and 32 more make 40. The record was sent zeroed, so the frame procedure must
  // have filled in the value.
  EXPECT_EQ(ti.ptlMinTrackSize.x, 2 * 4 + 32);
}

// Re-entrant destroys: while it hears WM_DESTROY, a window destroys a window
// of its tree (itself, its parent, its child, the top). Each is a no-op that
// succeeds; every window hears WM_DESTROY once and every handle goes.
struct ReentrantDestroy {
  const char *name;
  int destroyer;  // index into {top, mid, leaf}
  int target;
};
HWND g_tree[3];
// A negative g_destroyer switches the inner destroy off, and then DestroyingProc only records.
int g_destroyer = -1, g_target = -1;
std::vector<std::string> g_destroyed;
// Set to FALSE before each case, so TRUE afterwards shows both that the inner call was made and
// that it succeeded.
BOOL g_innerResult = FALSE;

MRESULT DestroyingProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_DESTROY) {
    char text[8] = "";
    WinQueryWindowText(hwnd, sizeof text, text);
    // Recorded before the inner destroy, so a window that wrongly heard WM_DESTROY twice would
    // appear twice in the list.
    g_destroyed.push_back(text);
    if (g_destroyer >= 0 && hwnd == g_tree[g_destroyer]) g_innerResult = WinDestroyWindow(g_tree[g_target]);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(WindowTest, ADestroyFromInsideWmDestroyIsANoOpThatSucceeds) {
  ASSERT_TRUE(WinRegisterClass(hab, "Destroying", DestroyingProc, 0, 0));
  const std::vector<ReentrantDestroy> cases = {
      {"the top destroys itself", 0, 0},   {"the leaf destroys itself", 2, 2},   {"the mid destroys its parent", 1, 0},
      {"the leaf destroys the top", 2, 0}, {"the top destroys its child", 0, 1}, {"the mid destroys its child", 1, 2},
  };
  for (const ReentrantDestroy &c : cases) {
    // Switched off while the tree is rebuilt, since g_tree still holds the handles of the previous
    // case.
    g_destroyer = -1;
    g_tree[0] = WinCreateWindow(HWND_DESKTOP, "Destroying", "top", WS_VISIBLE, 0, 0, 50, 50, NULLHANDLE, HWND_TOP, 1,
                                nullptr, nullptr);
    g_tree[1] = WinCreateWindow(g_tree[0], "Destroying", "mid", WS_VISIBLE, 0, 0, 20, 20, g_tree[0], HWND_TOP, 2,
                                nullptr, nullptr);
    g_tree[2] = WinCreateWindow(g_tree[1], "Destroying", "leaf", WS_VISIBLE, 0, 0, 5, 5, g_tree[1], HWND_TOP, 3,
                                nullptr, nullptr);
    ASSERT_NE(g_tree[2], NULLHANDLE) << c.name;
    g_destroyer = c.destroyer;
    g_target = c.target;
    g_destroyed.clear();
    g_innerResult = FALSE;
    // The outer call is on the top in all six cases, so the list is the same no matter which
    // window interferes from within.
    EXPECT_TRUE(WinDestroyWindow(g_tree[0])) << c.name;
    EXPECT_TRUE(g_innerResult) << c.name;
    EXPECT_EQ(g_destroyed, (std::vector<std::string>{"top", "mid", "leaf"})) << c.name;
    for (HWND gone : g_tree) EXPECT_FALSE(WinIsWindow(hab, gone)) << c.name;
  }
  g_destroyer = -1;
}

// Counts the keys that reach each window of an owner chain.
std::vector<HWND> g_keyed;
MRESULT KeyCountingProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  // Noted before the default procedure runs, which hands the key on to the owner. The list thus
  // follows the chain upwards from the window that was sent the key.
  if (msg == WM_CHAR) g_keyed.push_back(hwnd);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// All of these share the object window as parent, so the owner is the one link that tells them
// apart. The class must be registered first.
HWND MakeOwned(HWND owner) {
  return WinCreateWindow(HWND_OBJECT, "KeyCounting", "", 0, 0, 0, 0, 0, owner, HWND_TOP, 0, nullptr, nullptr);
}

TEST_F(WindowTest, AnOwnerCycleIsRefusedAndAKeyPassesUpTheChainOnce) {
  ASSERT_TRUE(WinRegisterClass(hab, "KeyCounting", KeyCountingProc, 0, 0));
  const HWND a = MakeOwned(NULLHANDLE);
  const HWND b = MakeOwned(a);
  const HWND c = MakeOwned(b);
  ASSERT_NE(c, NULLHANDLE);
  EXPECT_FALSE(WinSetOwner(a, a));
  // c is owned by b and b by a, so a under c would close a ring, and a key passed from owner to
  // owner would go round without end.
  EXPECT_FALSE(WinSetOwner(a, c));
  EXPECT_FALSE(WinSetOwner(a, b));
  EXPECT_EQ(WinQueryWindow(a, QW_OWNER, FALSE), NULLHANDLE);
  EXPECT_TRUE(WinSetOwner(c, a)) << "a shorter chain is no cycle";
  // Puts b back between c and a, so the key below has all three windows to pass.
  EXPECT_TRUE(WinSetOwner(c, b));

  g_keyed.clear();
  WinSendMsg(c, WM_CHAR, MPFROM2SHORT(KC_CHAR, 1), MPFROM2SHORT('x', 0));
  EXPECT_EQ(g_keyed, (std::vector<HWND>{c, b, a}));
}

TEST_F(WindowTest, WindowsNestNoDeeperThanTheLimit) {
  constexpr int kLimit = WindowTree::kMaxNesting;
  // The first entry is the object window, so chain[i] lies i levels below it and chain[kLimit] is
  // on the lowest level allowed.
  std::vector<HWND> chain = {HWND_OBJECT};
  for (int i = 0; i < kLimit; ++i) {
    chain.push_back(
        WinCreateWindow(chain.back(), kLoggingClass, "", 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr));
    ASSERT_NE(chain.back(), NULLHANDLE) << i;
  }
  EXPECT_EQ(WinCreateWindow(chain.back(), kLoggingClass, "", 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr),
            NULLHANDLE);
  // A tree two deep goes no lower than one level above the bottom.
  const HWND top =
      WinCreateWindow(HWND_OBJECT, kLoggingClass, "", 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
  ASSERT_NE(WinCreateWindow(top, kLoggingClass, "", 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr),
            NULLHANDLE);
  // Under chain[kLimit - 1] the window itself would just fit, but its child would land on level
  // kLimit + 1. One parent higher, the child lands on kLimit. The check thus counts the whole
  // subtree that moves, not only its root.
  EXPECT_FALSE(WinSetParent(top, chain[kLimit - 1], FALSE));
  EXPECT_TRUE(WinSetParent(top, chain[kLimit - 2], FALSE));
  // Also removes the tree that was moved in, as it now hangs below this window.
  EXPECT_TRUE(WinDestroyWindow(chain[1]));
  EXPECT_FALSE(WinIsWindow(hab, top));
}

TEST_F(WindowTest, OwnerChainsHaveABoundedLength) {
  ASSERT_TRUE(WinRegisterClass(hab, "KeyCounting", KeyCountingProc, 0, 0));
  constexpr int kLimit = WindowTree::kMaxOwnerChain;
  std::vector<HWND> chain = {MakeOwned(NULLHANDLE)};
  // The first window has no owner, so kLimit rounds give kLimit + 1 windows, and the last has
  // kLimit owners above it.
  for (int i = 0; i < kLimit; ++i) chain.push_back(MakeOwned(chain.back()));
  ASSERT_EQ(std::count(chain.begin(), chain.end(), NULLHANDLE), 0);
  EXPECT_EQ(MakeOwned(chain.back()), NULLHANDLE) << "one more would make the chain too long";

  // Joining two chains is refused as well, from either end.
  const HWND other = MakeOwned(NULLHANDLE);
  const HWND below = MakeOwned(other);
  EXPECT_FALSE(WinSetOwner(other, chain.back()));
  // The front would gain only two owners, but the last window, which hangs below it, would then
  // have kLimit + 2. What is owned from below counts as well as what lies above.
  EXPECT_FALSE(WinSetOwner(chain.front(), below));
  // The highest place that fits: this owner has kLimit - 2 above it, so other gets kLimit - 1 and
  // below gets kLimit.
  EXPECT_TRUE(WinSetOwner(other, chain[kLimit - 2]));

  g_keyed.clear();
  WinSendMsg(chain.back(), WM_CHAR, MPFROM2SHORT(KC_CHAR, 1), MPFROM2SHORT('x', 0));
  // The key visits every window of the longest chain, kLimit + 1 of them, one nested call per
  // owner. The bound on the chain is therefore also a bound on that nesting.
  EXPECT_EQ(g_keyed.size(), chain.size());
}

}  // namespace
}  // namespace pm::test
