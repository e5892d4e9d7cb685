// SPDX-License-Identifier: MIT
// Pointer and keys: where input messages go, capture, double clicks, the
// input hook.
#include <vector>

#include "Runtime.h"

namespace pm::test {
namespace {

// Puts a bordered frame at (10, 10) and logs what it and its client receive while scripted input
// runs. Input calls only line up events; Drain delivers them, after which the log is compared with
// a table. Logging starts once the set-up has been drained, so creation and first painting leave
// no rows.
class InputTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    frame = MakeFrame(FCF_SIZEBORDER, {10, 10, 110, 110}, &client);  // client (14, 14)-(106, 106)
    Drain();
    log->Watch(frame, "frame");
    log->Watch(client, "client");
  }
  HWND frame = NULLHANDLE;
  HWND client = NULLHANDLE;
};

// Screen points become window points by subtracting the window's corner: (20, 30) less (14, 14) is
// (6, 16) in the client, and (11, 50) less (10, 10) is (1, 40) in the frame. mp1 holds x in its
// low word and y in its high word.
TEST_F(InputTest, ThePointerGoesToTheWindowUnderItInItsCoordinates) {
  input->Move(20, 30);    // client (6, 16)
  input->Move(11, 50);    // the frame's border
  input->Move(200, 200);  // the desktop: nobody watched
  Drain();
  static const MessageRow expected[] = {
      {WM_MOUSEMOVE, kPosted | kMp1, 6 | (16u << 16), 0, "client"},
      {WM_MOUSEMOVE, kDefProc, 0, 0, "client"},
      {WM_MOUSEMOVE, kPosted | kMp1, 1 | (40u << 16), 0, "frame"},
      {0, 0},
  };
  OK_SEQUENCE(*log, expected, "pointer moves");
  POINTL pt{};
  ASSERT_TRUE(WinQueryPointerPos(HWND_DESKTOP, &pt));
  EXPECT_EQ(pt.x, 200);
  EXPECT_EQ(pt.y, 200);
}

// Captured, the client receives points far outside itself, so coordinates may be negative. For x,
// 4 - 14 = -10, which is 0xFFF6 in 16 bits.
TEST_F(InputTest, TheCaptureGetsEveryPointerMessage) {
  ASSERT_TRUE(WinSetCapture(HWND_DESKTOP, client));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP, FALSE), client);
  // The capture must reach the driver too, or moves outside the program's windows would not be
  // reported; it is let go again along with the capture.
  EXPECT_TRUE(driver->Grabbed());
  input->Move(4, 300);  // client (-10, 286)
  input->Press(1);
  Drain();
  static const MessageRow expected[] = {
      {WM_MOUSEMOVE, kPosted | kMp1, 0xFFF6u | (286u << 16), 0, "client"},
      {WM_MOUSEMOVE, kDefProc, 0, 0, "client"},
      {WM_BUTTON1DOWN, kPosted | kMp1, 0xFFF6u | (286u << 16), 0, "client"},
      {WM_BUTTON1DOWN, kDefProc, 0, 0, "client"},
      {0, 0},
  };
  OK_SEQUENCE(*log, expected, "captured");
  ASSERT_TRUE(WinSetCapture(HWND_DESKTOP, NULLHANDLE));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP, FALSE), NULLHANDLE);
  EXPECT_FALSE(driver->Grabbed());
  ASSERT_TRUE(WinSetCapture(HWND_DESKTOP, client));
  // The client holds the capture and is destroyed as a child of the frame, so the release must
  // also work for windows that go with their parent.
  WinDestroyWindow(frame);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP, FALSE), NULLHANDLE) << "a destroyed window holds nothing";
}

// The second press arrives as WM_BUTTON1DBLCLK in place of WM_BUTTON1DOWN, not in addition to it.
// The pauses of 100 are well within the time limit, so the third press is single because the pair
// before it was used up.
TEST_F(InputTest, ADoubleClickIsDownUpDblclkUp) {
  input->Move(50, 50);
  input->Click(1);
  input->Wait(100);
  input->Click(1);
  input->Wait(100);
  input->Click(1);  // a third press starts afresh
  Drain();
  static const MessageRow expected[] = {
      {WM_MOUSEMOVE, kPosted, 0, 0, "client"},
      {WM_MOUSEMOVE, kDefProc, 0, 0, "client"},
      {WM_BUTTON1DOWN, kPosted, 0, 0, "client"},
      {WM_BUTTON1DOWN, kDefProc, 0, 0, "client"},
      {WM_BUTTON1UP, kPosted, 0, 0, "client"},
      {WM_BUTTON1UP, kDefProc, 0, 0, "client"},
      {WM_BUTTON1DBLCLK, kPosted | kMp1, 36 | (36u << 16), 0, "client"},
      {WM_BUTTON1DBLCLK, kDefProc, 0, 0, "client"},
      {WM_BUTTON1UP, kPosted, 0, 0, "client"},
      {WM_BUTTON1UP, kDefProc, 0, 0, "client"},
      {WM_BUTTON1DOWN, kPosted, 0, 0, "client"},
      {WM_BUTTON1DOWN, kDefProc, 0, 0, "client"},
      {WM_BUTTON1UP, kPosted, 0, 0, "client"},
      {WM_BUTTON1UP, kDefProc, 0, 0, "client"},
      {0, 0},
  };
  OK_SEQUENCE(*log, expected, "double click");
}

// Tries both sides of each limit. A delay of 500 and a distance of 4 still count and 501 and 5 do
// not; across and up are measured separately, and both presses must be of the same button.
TEST_F(InputTest, DoubleClickNeedsTheTimeAndDistanceOfTheSystem) {
  struct Case {
    const char *name;
    std::uint64_t delay;
    LONG dx, dy;
    int button2;
    bool dbl;
  };
  static const Case cases[] = {
      {"quick", 100, 0, 0, 1, true},           {"at the time limit", 500, 0, 0, 1, true},
      {"too slow", 501, 0, 0, 1, false},       {"within the distance", 100, 4, -4, 1, true},
      {"too far across", 100, 5, 0, 1, false}, {"too far up", 100, 0, 5, 1, false},
      {"other button", 100, 0, 0, 2, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    input->Wait(1000);  // forget the last case
    input->Move(50, 50);
    input->Click(1);
    input->Wait(c.delay);
    input->Move(50 + c.dx, 50 + c.dy);
    input->Press(c.button2);
    std::vector<USHORT> presses;
    QMSG q;
    // Pumps by hand instead of calling Drain, because the test needs to see which press messages
    // are fetched.
    for (;;) {
      if (!WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE)) {
        // An empty queue is not yet the end: as long as Advance reports progress, more input may
        // turn up. The loop stops when both have nothing left.
        if (headless->Advance()) continue;
        break;
      }
      if (q.msg == WM_BUTTON1DOWN || q.msg == WM_BUTTON1DBLCLK || q.msg == WM_BUTTON2DOWN) presses.push_back(q.msg);
      WinDispatchMsg(hab, &q);
    }
    // Lets go of the button so the next case does not begin with it held down.
    input->Release(c.button2);
    Drain();
    // Exactly the first click and the second press; this also makes the index below valid.
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[1], c.dbl ? WM_BUTTON1DBLCLK : (c.button2 == 1 ? WM_BUTTON1DOWN : WM_BUTTON2DOWN));
  }
}

// The input hook sees every move, over any window, as a screen position.
std::vector<QMSG> g_hooked;
// When set, the hook returns TRUE and the message goes no further. The hook is a plain function
// with no context argument, so tests steer it through these globals and must put them back.
bool g_swallow = false;
// When set, each hooked move invalidates this whole window.
HWND g_invalidate = NULLHANDLE;

// Borrowed from the fixture and used only while set. It must be null again before the fixture's
// log is gone.
MessageLog *g_hookLog = nullptr;

// Records before deciding, so a swallowed message is still seen here. The record is copied, since
// the pointer belongs to the caller.
BOOL RecordingHook(HAB, PQMSG pqmsg, USHORT) {
  g_hooked.push_back(*pqmsg);
  if (g_hookLog) g_hookLog->Add(pqmsg->hwnd, pqmsg->msg, kHook, pqmsg->mp1, pqmsg->mp2);
  if (g_invalidate && pqmsg->msg == WM_MOUSEMOVE) WinInvalidateRect(g_invalidate, nullptr, FALSE);
  return g_swallow ? TRUE : FALSE;
}

// The hook calls take the general PFN type. Setting and releasing go through this same cast, so
// both pass an identical address.
PFN AsPfn(BOOL (*hook)(HAB, PQMSG, USHORT)) { return reinterpret_cast<PFN>(hook); }

TEST_F(InputTest, TheInputHookSeesEveryMoveWhereverItIs) {
  g_hooked.clear();
  g_swallow = false;
  g_invalidate = NULLHANDLE;
  // Two refusals before the real hook is set: a kind of hook that is not supported here, and a
  // null procedure.
  EXPECT_FALSE(WinSetHook(hab, NULLHANDLE, HK_SENDMSG, AsPfn(RecordingHook), NULLHANDLE));
  EXPECT_FALSE(WinSetHook(hab, NULLHANDLE, HK_INPUT, nullptr, NULLHANDLE));
  ASSERT_TRUE(WinSetHook(hab, NULLHANDLE, HK_INPUT, AsPfn(RecordingHook), NULLHANDLE));
  // Writes the hook's calls into the same log as the window's messages, which makes their order
  // testable.
  g_hookLog = log.get();
  input->Move(50, 50);
  input->Move(300, 5);
  Drain();
  g_hookLog = nullptr;
  // The move to (300, 5) leaves no row, because the desktop is not watched; it is checked through
  // g_hooked instead.
  static const MessageRow seen[] = {
      {WM_MOUSEMOVE, kHook | kMp1, 36 | (36u << 16), 0, "client"},
      {WM_MOUSEMOVE, kPosted | kMp1, 36 | (36u << 16), 0, "client"},
      {WM_MOUSEMOVE, kDefProc, 0, 0, "client"},
      {0, 0},
  };
  OK_SEQUENCE(*log, seen, "the hook sees a move before the window does");
  ASSERT_EQ(g_hooked.size(), 2u);
  EXPECT_EQ(g_hooked[0].hwnd, client);
  EXPECT_EQ(g_hooked[0].ptl.x, 50);
  EXPECT_EQ(g_hooked[1].hwnd, HWND_DESKTOP);
  EXPECT_EQ(g_hooked[1].msg, WM_MOUSEMOVE);
  EXPECT_EQ(g_hooked[1].ptl.x, 300);
  EXPECT_EQ(g_hooked[1].ptl.y, 5);

  // A hook that swallows: the window never hears of it.
  g_swallow = true;
  log->Clear();
  // A point inside the client, so without the hook it would have left rows in the log.
  input->Move(60, 60);
  Drain();
  EXPECT_TRUE(log->Empty());

  // The companion's way: every move invalidates the client, which paints.
  g_swallow = false;
  g_invalidate = client;
  log->Clear();
  // Outside the client, so the paint can only come from the hook's invalidation.
  input->Move(200, 200);
  Drain();
  static const MessageRow expected[] = {
      {WM_PAINT, kPosted, 0, 0, "client"}, {WM_PAINT, kDefProc, 0, 0, "client"}, {0, 0}};
  OK_SEQUENCE(*log, expected, "move over the desktop repaints the client");

  ASSERT_TRUE(WinReleaseHook(hab, NULLHANDLE, HK_INPUT, AsPfn(RecordingHook), NULLHANDLE));
  // A hook can be released once; a second attempt finds nothing and fails.
  EXPECT_FALSE(WinReleaseHook(hab, NULLHANDLE, HK_INPUT, AsPfn(RecordingHook), NULLHANDLE));
  g_hooked.clear();
  input->Move(70, 70);
  Drain();
  EXPECT_TRUE(g_hooked.empty());
  g_invalidate = NULLHANDLE;
}

// Each known key gives three rows: posted to the client, passed to its default handling, and sent
// from there to the owner, the frame. The unknown key name gives none. mp2 holds the character in
// its low word and the virtual key in its high word, and the 1 in the high word of mp1 is the
// repeat count.
TEST_F(InputTest, KeysGoToTheTopFramesClient) {
  // A bare X server gives the keys to the window under the pointer.
  input->Move(50, 50);
  Drain();
  log->Clear();
  input->Key("Escape");
  input->Key("a");
  input->Key("NoSuchKey");
  Drain();
  static const MessageRow expected[] = {
      {WM_CHAR, kPosted | kMp2, 0, 0x1B | (VK_ESC << 16), "client"},
      {WM_CHAR, kDefProc, 0, 0, "client"},
      {WM_CHAR, kSent, 0, 0, "frame"},
      {WM_CHAR, kPosted | kMp1 | kMp2, KC_CHAR | (1u << 16), 'a', "client"},
      {WM_CHAR, kDefProc, 0, 0, "client"},
      {WM_CHAR, kSent, 0, 0, "frame"},
      {0, 0},
  };
  OK_SEQUENCE(*log, expected, "keys, passed up to the owner");
}

// Keys follow the focus: the frame shown last, or clicked last (an icon
// too), not merely the topmost one.
TEST_F(InputTest, KeysGoToTheFrameWithTheFocus) {
  HWND otherClient = NULLHANDLE;
  const HWND other = MakeFrame(FCF_SIZEBORDER | FCF_SYSMENU, {150, 10, 250, 110}, &otherClient);
  // Raises the first frame by z-order alone, without giving it the focus, so that topmost and
  // focused are two different frames.
  WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  Drain();
  log->Watch(other, "other");
  log->Watch(otherClient, "other client");
  // Clears the log before the key, so the clicks and moves that shifted the focus do not appear in
  // the comparison.
  const auto keyTo = [&](const char *key, const char *context, const MessageRow *expected) {
    log->Clear();
    input->Key(key);
    Drain();
    OK_SEQUENCE(*log, expected, context);
  };
  static const MessageRow toOther[] = {
      {WM_CHAR, kPosted | kMp2, 0, 'x', "other client"},
      {WM_CHAR, kDefProc, 0, 0, "other client"},
      {WM_CHAR, kSent, 0, 0, "other"},
      {0, 0},
  };
  keyTo("x", "the frame shown last, though it is beneath", toOther);

  input->Move(50, 50);
  input->Click();
  Drain();
  static const MessageRow toFirst[] = {
      {WM_CHAR, kPosted | kMp2, 0, 'y', "client"},
      {WM_CHAR, kDefProc, 0, 0, "client"},
      {WM_CHAR, kSent, 0, 0, "frame"},
      {0, 0},
  };
  keyTo("y", "the frame clicked last", toFirst);

  // Minimized, the other frame is an icon above the first, and a click on
  // it opens its menu; once that is closed, the icon's frame has the keys.
  WinSetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_MINIMIZE | SWP_ZORDER);
  SWP icon{};
  WinQueryWindowPos(other, &icon);
  input->Move(icon.x + 4, icon.y + 4);
  input->Click();
  // Goes to the menu that the click opened and closes it, so the next key reaches the frame.
  input->Key("Escape");
  Drain();
  // A minimized frame gets the key itself, not through its client. The optional row may be present
  // or absent.
  static const MessageRow toIcon[] = {
      {WM_CHAR, kPosted | kMp2, 0, 'z', "other"}, {WM_CHAR, kSent | kOptional, 0, 0, "other"}, {0, 0}};
  keyTo("z", "the icon clicked last", toIcon);
}

// A function key has no character, so the low word of mp2 is 0 and KC_VIRTUALKEY is set; F5 is
// four past VK_F1. Alt+x keeps its character and adds KC_ALT.
TEST_F(InputTest, ChordsAndFunctionKeys) {
  input->Key("F5");
  input->Key("Alt+x");
  input->Key("Ctrl+Shift+F12");
  Drain();
  static const MessageRow expected[] = {
      {WM_CHAR, kPosted | kMp1 | kMp2, KC_VIRTUALKEY | (1u << 16), (VK_F1 + 4u) << 16, "client"},
      {WM_CHAR, kDefProc, 0, 0, "client"},
      {WM_CHAR, kSent, 0, 0, "frame"},
      {WM_CHAR, kPosted | kMp1 | kMp2, KC_CHAR | KC_ALT | (1u << 16), 'x', "client"},
      {WM_CHAR, kDefProc, 0, 0, "client"},
      {WM_CHAR, kSent, 0, 0, "frame"},
      {WM_CHAR, kPosted | kMp1 | kMp2, KC_VIRTUALKEY | KC_CTRL | KC_SHIFT | (1u << 16), unsigned{VK_F12} << 16,
       "client"},
      {WM_CHAR, kDefProc, 0, 0, "client"},
      {WM_CHAR, kSent, 0, 0, "frame"},
      {0, 0},
  };
  OK_SEQUENCE(*log, expected, "chords and function keys");
}

// These chords turn into WM_SYSCOMMAND and leave no WM_CHAR row. mp2 names the keyboard as the
// source. Only the last chord has a visible sequel: SC_CLOSE makes the frame post WM_CLOSE to
// itself and then pass it to the client.
TEST_F(InputTest, TheSystemKeysAreCommandsToTheFrameWithTheFocus) {
  input->Key("Alt+Space");
  input->Key("Shift+Escape");
  input->Key("Alt+F4");
  Drain();
  constexpr ULONG kFromKeys = CMDSRC_ACCELERATOR;
  static const MessageRow expected[] = {
      {WM_SYSCOMMAND, kPosted | kMp1 | kMp2, SC_SYSMENU, kFromKeys, "frame"},
      {WM_SYSCOMMAND, kPosted | kMp1 | kMp2, SC_SYSMENU, kFromKeys, "frame"},
      {WM_SYSCOMMAND, kPosted | kMp1 | kMp2, SC_CLOSE, kFromKeys, "frame"},
      {WM_CLOSE, kPosted, 0, 0, "frame"},
      {WM_CLOSE, kSent, 0, 0, "client"},
      {WM_CLOSE, kDefProc, 0, 0, "client"},
      {0, 0},
  };
  OK_SEQUENCE(*log, expected, "system keys");
}

}  // namespace
}  // namespace pm::test
