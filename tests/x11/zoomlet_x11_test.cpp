// SPDX-License-Identifier: MIT
// The real zoomlet on the test X server, driven through XTest as a user's
// hand would drive it, and checked on the real screen and in its profile.
#include "zoomlet_x11.h"

#include <X11/Xatom.h>
#include <signal.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <array>
#include <cstdlib>
#include <fstream>

namespace x11_test {
namespace {

// The default frame, 119 x 119 at the platform's (7, 7), in X's terms.
constexpr int kFrameX = 7;
constexpr int kFrameTop = kScreenH - 7 - 119;

class ZoomletX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    probe.ShowPattern();
    probe.MoveTo(600, 300);
  }

  // Starts zoomlet and waits for its frame on the screen.
  Place StartShown(const std::string &name = "zoomlet") {
    session.Start(name);
    const auto frame = WaitForWindow(probe, "Zoomlet");
    if (!frame) ADD_FAILURE() << "no frame on the screen: " << session.Errors(name);
    return frame.value_or(Place{});
  }

  void Glide(int fromX, int fromY, int toX, int toY) { probe.Glide(fromX, fromY, toX, toY); }
  void Drag(int fromX, int fromY, int toX, int toY) { probe.Drag(fromX, fromY, toX, toY); }
  void Click(int x, int y) {
    probe.MoveTo(x, y);
    probe.Button(1, true);
    probe.Button(1, false);
  }

  Probe probe;
  ZoomletSession session;
};

TEST_F(ZoomletX11, TheDriverNamesItsDisplay) {
  auto driver = MakeDriver();
  EXPECT_EQ(driver->DisplayName(), std::getenv("DISPLAY"));
}

// After each move the view shows the block at the pointer, square by
// square, and the first paint after the move already shows it.
TEST_F(ZoomletX11, ViewShowsTheBlockAtThePointerWithinOneRepaint) {
  for (const bool grid : {true, false}) {
    SCOPED_TRACE(grid ? "grid on" : "grid off");
    ZoomletSession run;
    run.Store({0, static_cast<std::int16_t>(grid ? 1 : 0), 7, 7, 7, 16, 16});
    run.Start("zoomlet");
    const auto frame = WaitForWindow(probe, "Zoomlet");
    ASSERT_TRUE(frame) << run.Errors("zoomlet");
    EXPECT_EQ(frame->width, grid ? 119 : 120);
    const Place client = ClientOf(*frame);
    for (const auto &[px, py] : {std::pair{300, 200}, std::pair{700, 500}, std::pair{1000, 750}}) {
      const int x = px, y = py;  // clang 14 lets no lambda capture a structured binding
      SCOPED_TRACE("pointer at " + std::to_string(x) + "," + std::to_string(y));
      ASSERT_TRUE(PollUntil([&] { return !run.Calls("WinBeginPaint", "zoomlet").empty(); }));
      // Let the paints of the last move finish, so the count below is this move's.
      const std::size_t before = SettledPaints(run, "zoomlet", 100);
      probe.MoveTo(x, y);
      int bad = -1;
      EXPECT_TRUE(PollUntil([&] { return (bad = ViewMismatches(probe, client, x, y, grid)) == 0; }))
          << bad << " pixels differ";
      EXPECT_EQ(run.Calls("WinBeginPaint", "zoomlet").size(), before + 1);
    }
  }
}

TEST_F(ZoomletX11, DragMovesTheWindowAndSavesWhereItEnded) {
  const Place frame = StartShown();
  ASSERT_EQ(frame.x, kFrameX);
  ASSERT_EQ(frame.y, kFrameTop);
  // 193 right and 143 up: the platform's (200, 150).
  Drag(60, 700, 60 + 193, 700 - 143);
  probe.MoveTo(600, 300);  // the first paint after the drag records it
  EXPECT_EQ(session.StoredWithin({0, 1, 200, 150, 7, 16, 16}), (Record{0, 1, 200, 150, 7, 16, 16}));
  const auto moved = FindWindow(probe, "Zoomlet");
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->x, 200);
  EXPECT_EQ(moved->y, kScreenH - 150 - 119);
}

// A drag and Alt+F4 that reach a busy zoomlet together (here one stopped
// meanwhile): the close is read before the paint that records the move, and
// the move is kept all the same.
TEST_F(ZoomletX11, ADragReadTogetherWithAltF4IsStored) {
  const Place frame = StartShown();
  ASSERT_EQ(frame.x, kFrameX);
  SettledPaints(session, "zoomlet");
  const pid_t pid = session.Pid("zoomlet");
  ASSERT_GT(pid, 0);  // kill() of 0 or -1 would stop far more than zoomlet
  ASSERT_EQ(kill(pid, SIGSTOP), 0);
  Drag(60, 700, 60 + 193, 700 - 143);
  probe.Chord(XK_Alt_L, XK_F4);
  XSync(probe.Get(), False);
  ASSERT_EQ(kill(pid, SIGCONT), 0);
  EXPECT_EQ(session.Wait("zoomlet"), 0) << session.Errors("zoomlet");
  EXPECT_EQ(session.Stored(), (Record{0, 1, 200, 150, 7, 16, 16}));
}

// What zoomlet inherits for `signal` (ignored stays ignored across exec),
// put back as it was.
class Inherited {
 public:
  Inherited(int signal, void (*disposition)(int)) : m_signal(signal), m_saved(std::signal(signal, disposition)) {}
  ~Inherited() { std::signal(m_signal, m_saved); }
  Inherited(const Inherited &) = delete;
  Inherited &operator=(const Inherited &) = delete;

 private:
  int m_signal;
  void (*m_saved)(int);
};

// SIGTERM, SIGINT and SIGHUP end zoomlet as a close does: a normal end
// through the whole shutdown, the settings as last saved. A signal it was
// started ignoring (nohup) it ignores.
TEST_F(ZoomletX11, TermIntAndHupEndItAsACloseDoes) {
  const Record stored{0, 1, 300, 200, 7, 16, 16};
  session.Store(stored);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    const std::string name = strsignal(signal);
    SCOPED_TRACE(name);
    const Inherited dflt(signal, SIG_DFL);
    StartShown(name);
    const pid_t pid = session.Pid(name);
    ASSERT_GT(pid, 0);  // kill() of 0 or -1 would stop far more than zoomlet
    ASSERT_EQ(kill(pid, signal), 0);
    EXPECT_EQ(session.Wait(name), 0) << session.Errors(name);
    EXPECT_EQ(session.Calls("WinTerminate", name).size(), 1u);
    EXPECT_EQ(session.Stored(), stored);
    ASSERT_TRUE(PollUntil([&] { return !FindWindow(probe, "Zoomlet"); }));
  }
  const Inherited nohup(SIGHUP, SIG_IGN);
  StartShown("nohup");
  ASSERT_GT(session.Pid("nohup"), 0);
  ASSERT_EQ(kill(session.Pid("nohup"), SIGHUP), 0);
  EXPECT_EQ(session.Wait("nohup", 500), -1) << "still running, killed by the test";
}

// Out of memory for a large stored view (`ulimit -v 12000`): one line and
// status 3, never a frame left unmapped by a process that holds the lock.
// Sanitizers need more address space than any such limit leaves.
TEST_F(ZoomletX11, OutOfMemoryEndsItWithOneLineAndItsStatus) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
#endif
  const fs::path limited = session.Folder() / "limited";
  std::ofstream(limited) << "#!/bin/sh\nulimit -v 12000 && exec \"" ZOOMLET_PATH "\"\n";
  fs::permissions(limited, fs::perms::owner_all);
  test_support::ProgramSession run(limited, ZOOMLET_PMINI);
  const Record stored{0, 1, 7, 7, 20, 200, 200};  // a 4000-pixel square view
  run.Store(stored);
  const pid_t pid = run.Spawn("zoomlet", {{"PM_DISPLAY", "x11"}, {"DISPLAY", std::getenv("DISPLAY")}});
  EXPECT_EQ(run.Wait(pid, 10000), 3) << run.Errors("zoomlet");
  EXPECT_EQ(run.Errors("zoomlet"), "zoomlet: out of memory in WinSetWindowPos; ending\n");
  EXPECT_EQ(run.Stored(), stored);
  StartShown("next");  // the lock is free
  EXPECT_TRUE(session.Calls("WinMessageBox", "next").empty());
}

// The server's modifier map with both Alt keys on mod4 instead of mod1
// (xmodmap's remove and add), put back as it was.
class AltOnMod4 {
 public:
  explicit AltOnMod4(Display *d) : m_d(d), m_saved(XGetModifierMapping(d)) {
    XModifierKeymap *map = XGetModifierMapping(d);
    for (const KeySym alt : {KeySym{XK_Alt_L}, KeySym{XK_Alt_R}}) {
      const KeyCode code = XKeysymToKeycode(d, alt);
      map = XDeleteModifiermapEntry(map, code, Mod1MapIndex);
      map = XInsertModifiermapEntry(map, code, Mod4MapIndex);
    }
    m_set = XSetModifierMapping(d, map) == MappingSuccess;
    XFreeModifiermap(map);
    XSync(d, False);
  }
  ~AltOnMod4() {
    XSetModifierMapping(m_d, m_saved);
    XFreeModifiermap(m_saved);
    XSync(m_d, False);
  }
  AltOnMod4(const AltOnMod4 &) = delete;
  AltOnMod4 &operator=(const AltOnMod4 &) = delete;
  bool Set() const { return m_set; }

 private:
  Display *m_d;
  XModifierKeymap *m_saved;
  bool m_set = false;
};

// Alt is the modifier the keyboard map puts the Alt keys on, not mod1.
TEST_F(ZoomletX11, AltF4ClosesWithAltOnAnotherModifier) {
  const AltOnMod4 moved(probe.Get());
  ASSERT_TRUE(moved.Set());
  const Place frame = StartShown();
  probe.MoveTo(frame.x + frame.width / 2, frame.y + frame.height / 2);
  SettledPaints(session, "zoomlet");
  probe.Chord(XK_Alt_L, XK_F4);
  EXPECT_EQ(session.Wait("zoomlet"), 0) << session.Errors("zoomlet");
}

// Another client destroys the frame's X window (xdotool windowclose does):
// the end of a close, the settings kept, no X error for the window that is
// gone, and the lock released for the next start.
TEST_F(ZoomletX11, DestroyedFromOutsideItEndsAsACloseDoes) {
  const Record stored{0, 1, 300, 200, 7, 16, 16};
  session.Store(stored);
  const Place frame = StartShown("destroyed");
  SettledPaints(session, "destroyed");
  XDestroyWindow(probe.Get(), frame.window);
  XSync(probe.Get(), False);
  EXPECT_EQ(session.Wait("destroyed"), 0) << session.Errors("destroyed");
  EXPECT_EQ(session.Errors("destroyed").find("X error"), std::string::npos) << session.Errors("destroyed");
  EXPECT_EQ(session.Stored(), stored);
  StartShown("next");
  EXPECT_TRUE(session.Calls("WinMessageBox", "next").empty()) << "the next start was refused";
  EXPECT_TRUE(session.Running("next"));
}

// The viewable windows whose _NET_WM_WINDOW_TYPE is `type`.
std::vector<Place> WindowsOfType(const Probe &probe, const char *type) {
  Display *d = probe.Get();
  const Atom property = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), wanted = XInternAtom(d, type, False);
  return FindWindows(probe, [&](Display *, Window w) {
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    const bool typed =
        XGetWindowProperty(d, w, property, 0, 1, False, XA_ATOM, &actual, &format, &count, &after, &data) == Success &&
        count == 1 && *reinterpret_cast<Atom *>(data) == wanted;
    if (data) XFree(data);
    return typed;
  });
}

// Another client destroys a window the program still has: the icon's
// title, the menu it tracks. Each is made anew where it was, showing what
// it showed, and goes on working.
TEST_F(ZoomletX11, AnyOtherWindowDestroyedFromOutsideComesBack) {
  session.Store({1, 1, 40, 50, 7, 16, 16});
  session.Start("zoomlet");
  std::vector<Place> shown;
  ASSERT_TRUE(PollUntil([&] { return (shown = FindWindows(probe, "Zoomlet")).size() == 2; }))
      << session.Errors("zoomlet");
  const Place title = shown[0].overrideRedirect ? shown[0] : shown[1];
  SettledPaints(session, "zoomlet");
  const auto titlePixels = probe.Read(title.x, title.y, title.width, title.height);
  XDestroyWindow(probe.Get(), title.window);
  XSync(probe.Get(), False);
  std::optional<Place> renewed;
  ASSERT_TRUE(PollUntil([&] {
    for (const Place &p : FindWindows(probe, "Zoomlet"))
      if (p.overrideRedirect && p.window != title.window) renewed = p;
    return renewed && probe.Read(renewed->x, renewed->y, renewed->width, renewed->height) == titlePixels;
  })) << "the icon's title came back as it was";
  EXPECT_EQ((std::array{renewed->x, renewed->y, renewed->width, renewed->height}),
            (std::array{title.x, title.y, title.width, title.height}));

  probe.MoveTo(900, 100);  // not over the icon: the keys go where the focus is
  bool held = false;
  for (int i = 0; i < 5 && !held; ++i) {
    probe.Chord(XK_Shift_L, XK_Escape);
    held = PollUntil([&] { return KeyboardHeld(probe); }, 1000);
  }
  ASSERT_TRUE(held) << "Shift+Escape opened the menu";
  std::vector<Place> menus;
  ASSERT_TRUE(PollUntil([&] { return (menus = WindowsOfType(probe, "_NET_WM_WINDOW_TYPE_POPUP_MENU")).size() == 1; }));
  SettledPaints(session, "zoomlet");
  const Place menu = menus[0];
  const auto menuPixels = probe.Read(menu.x, menu.y, menu.width, menu.height);
  XDestroyWindow(probe.Get(), menu.window);
  XSync(probe.Get(), False);
  ASSERT_TRUE(PollUntil([&] {
    menus = WindowsOfType(probe, "_NET_WM_WINDOW_TYPE_POPUP_MENU");
    return menus.size() == 1 && menus[0].window != menu.window &&
           probe.Read(menu.x, menu.y, menu.width, menu.height) == menuPixels && KeyboardHeld(probe);
  })) << "the menu came back as it was, holding the keyboard";
  // Magnification, into it (3x), 4x, 5x, as the menu opened.
  const KeySym keys[] = {XK_Down, XK_Down, XK_Down, XK_Right, XK_Down, XK_Down, XK_Return};
  for (const KeySym key : keys) probe.Key(key);
  const Record at5 = {1, 1, 40, 50, 5, 23, 23};
  EXPECT_EQ(session.StoredWithin(at5), at5);
  EXPECT_EQ(session.Errors("zoomlet").find("X error"), std::string::npos) << session.Errors("zoomlet");
}

// The second start's box closed from outside, destroyed (xdotool
// windowclose) or closed as a window manager closes it, is dismissed: the
// second start ends as refused, the first runs on untouched.
TEST_F(ZoomletX11, ARefusalsBoxClosedFromOutsideEndsTheSecondStart) {
  const struct {
    const char *how;
    void (*close)(const Probe &probe, Window box);
  } cases[] = {
      {"destroyed", [](const Probe &p, Window box) { XDestroyWindow(p.Get(), box); }},
      {"closed by the window manager",
       [](const Probe &p, Window box) {
         XEvent e{};
         e.xclient.type = ClientMessage;
         e.xclient.window = box;
         e.xclient.message_type = XInternAtom(p.Get(), "WM_PROTOCOLS", False);
         e.xclient.format = 32;
         e.xclient.data.l[0] = static_cast<long>(XInternAtom(p.Get(), "WM_DELETE_WINDOW", False));
         e.xclient.data.l[1] = CurrentTime;
         XSendEvent(p.Get(), box, False, NoEventMask, &e);
       }},
  };
  StartShown("first");
  for (const auto &c : cases) {
    session.Start("second");
    const std::optional<Place> box = WaitForWindow(probe, "Whoops!");
    ASSERT_TRUE(box) << c.how << ": " << session.Errors("second");
    c.close(probe, box->window);
    XSync(probe.Get(), False);
    EXPECT_EQ(session.Wait("second"), 1) << c.how << ": " << session.Errors("second");
    EXPECT_EQ(session.Errors("second").find("X error"), std::string::npos) << c.how << ": " << session.Errors("second");
    EXPECT_FALSE(FindWindow(probe, "Whoops!")) << c.how;
    EXPECT_TRUE(session.Running("first")) << c.how;
  }
  EXPECT_EQ(session.Errors("first").find("X error"), std::string::npos) << session.Errors("first");
}

// A window manager's move (here another client's request) is where the
// frame then is: the next drag starts from there, and saves where it ends.
TEST_F(ZoomletX11, AMoveByTheDesktopIsWhereTheNextDragStarts) {
  const Place frame = StartShown();
  XMoveWindow(probe.Get(), frame.window, 300, 400);
  XSync(probe.Get(), False);
  const std::int16_t y = kScreenH - 400 - 119;
  ASSERT_TRUE(PollUntil([&] {
    const auto now = FindWindow(probe, "Zoomlet");
    return now && now->x == 300 && now->y == 400;
  }));
  Drag(300 + 60, 400 + 60, 300 + 60 + 10, 400 + 60);
  probe.MoveTo(600, 300);
  EXPECT_EQ(session.StoredWithin({0, 1, 310, y, 7, 16, 16}), (Record{0, 1, 310, y, 7, 16, 16}));
  const auto moved = FindWindow(probe, "Zoomlet");
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->x, 310);
  EXPECT_EQ(moved->y, 400);
}

TEST_F(ZoomletX11, ResizeSnapsToWholeEnlargedPixels) {
  struct Case {
    const char *what;
    int toX, toY;  // where the right border (x 122 to 125) or the corner is dragged to
    bool corner;
    Record expected;
  };
  const Case cases[] = {
      {"147 wide gives 20 columns", 152, 0, false, {0, 1, 7, 7, 7, 20, 16}},
      {"off the grid snaps", 154, 0, false, {0, 1, 7, 7, 7, 20, 16}},
      {"the square minimum", 10, 757, true, {0, 1, 7, 7, 7, 5, 5}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ZoomletSession run;
    run.Start("zoomlet");
    ASSERT_TRUE(WaitForWindow(probe, "Zoomlet")) << run.Errors("zoomlet");
    // The border's middle, or the upper-right corner (the platform's 124, 124).
    const int fromX = 124;
    const int fromY = c.corner ? kScreenH - 1 - 124 : kScreenH - 1 - 60;
    Drag(fromX, fromY, c.toX, c.corner ? c.toY : fromY);
    probe.MoveTo(600, 300);
    EXPECT_EQ(run.StoredWithin(c.expected), c.expected);
    const int width = 7 * c.expected[5] - 1 + 8;
    const int height = 7 * c.expected[6] - 1 + 8;
    const auto shown = WaitForWindow(probe, "Zoomlet", 3000, width);
    ASSERT_TRUE(shown) << "a frame " << width << " wide";
    EXPECT_EQ(shown->height, height);
  }
}

// Minimized by a double click, then the icon's system menu by the keyboard:
// 5x, and Restore, which brings the frame back at the size 5x gives.
TEST_F(ZoomletX11, DoubleClickGivesTheIconWhoseMenuSetsAFactorAndRestores) {
  StartShown();
  // The click waits until zoomlet has seen the pointer arrive over it.
  const std::size_t before = SettledPaints(session, "zoomlet", 100);
  probe.MoveTo(60, 700);
  ASSERT_TRUE(PollUntil([&] { return session.Calls("WinBeginPaint", "zoomlet").size() > before; }));
  // Clicks a hand makes: a window manager that sees the second press only
  // a moment after the first release may keep it (openbox does).
  for (int i = 0; i < 2; ++i) {
    if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(60));  // clicks at a hand's pace
    probe.Button(1, true);
    probe.Button(1, false);
  }
  EXPECT_EQ(session.StoredWithin({1, 1, 7, 7, 7, 16, 16}), (Record{1, 1, 7, 7, 7, 16, 16}));
  ASSERT_TRUE(PollUntil([&] { return !FindWindow(probe, "Zoomlet", 119); })) << "the restored frame is gone";
  std::optional<Place> icon;
  ASSERT_TRUE(PollUntil([&] {
    icon = FindWindow(probe, "Zoomlet");
    return icon && icon->width < 119;
  })) << "an icon";

  // The menu opens with Restore selected: Move, Close (Minimize is
  // disabled), Magnification, into it (3x), 4x, 5x.
  Click(icon->x + icon->width / 4, icon->y + icon->height / 4);
  ASSERT_TRUE(PollUntil([&] { return KeyboardHeld(probe); })) << "the menu takes the keyboard as it shows";
  const KeySym keys[] = {XK_Down, XK_Down, XK_Down, XK_Right, XK_Down, XK_Down, XK_Return};
  for (const KeySym key : keys) probe.Key(key);
  std::optional<Record> stored;
  ASSERT_TRUE(PollUntil([&] {
    stored = session.Stored();
    return stored && (*stored)[4] == 5;
  })) << "factor 5 stored";
  EXPECT_EQ((*stored)[0], 1) << "still minimized";

  ASSERT_TRUE(PollUntil([&] { return !KeyboardHeld(probe); })) << "the menu closed";
  // Far enough from the first click that the two are no double click.
  Click(icon->x + icon->width * 3 / 4, icon->y + icon->height * 3 / 4);
  ASSERT_TRUE(PollUntil([&] { return KeyboardHeld(probe); }));
  probe.Key(XK_Return);  // Restore
  ASSERT_TRUE(PollUntil([&] {
    stored = session.Stored();
    return stored && (*stored)[0] == 0;
  })) << "restored";
  const int width = 5 * (*stored)[5] - 1 + 8;
  const int height = 5 * (*stored)[6] - 1 + 8;
  const auto frame = WaitForWindow(probe, "Zoomlet", 3000, width);
  ASSERT_TRUE(frame) << "a frame " << width << " wide";
  EXPECT_EQ(frame->height, height);
  probe.MoveTo(600, 300);
  EXPECT_TRUE(PollUntil(
      [&] { return ViewMismatches(probe, ClientOf(*frame), 600, 300, true, 5, (*stored)[5], (*stored)[6]) == 0; }));

  // Every pixel of the frame is right without an exposure to mend it: a
  // window over the whole screen, gone again, makes the frame repaint from
  // its picture, which the screen showed already.
  SettledPaints(session, "zoomlet", 200);
  const auto shownFirst = probe.Read(frame->x, frame->y, frame->width, frame->height);
  XDestroyWindow(probe.Get(), probe.MakeWindow(0, 0, kScreenW, kScreenH, 0));
  XSync(probe.Get(), False);
  // Until the exposure is repainted (what it uncovered shows the root until then).
  std::vector<std::pair<int, int>> changed;
  PollUntil(
      [&] {
        const auto after = probe.Read(frame->x, frame->y, frame->width, frame->height);
        changed.clear();
        for (int y = 0; y < frame->height; ++y)
          for (int x = 0; x < frame->width; ++x) {
            const bool border = x < 4 || y < 4 || x >= frame->width - 4 || y >= frame->height - 4;
            const std::size_t i = static_cast<std::size_t>(y * frame->width + x);
            if (border && shownFirst[i] != after[i]) changed.emplace_back(x, y);
          }
        return changed.empty();
      },
      2000);
  for (std::size_t i = 0; i < changed.size() && i < 3; ++i)
    ADD_FAILURE() << "at " << changed[i].first << "," << changed[i].second << " of the frame";
  EXPECT_EQ(changed.size(), 0u) << "border pixels the exposure changed";
}

// Started as an icon, zoomlet has the keyboard at once (not the icon's
// title, which is no window of its own to a window manager): Shift+Escape opens
// the icon's menu (openbox keeps Alt+Space for its own), arrows choose 5x,
// Alt+F4 ends it, with a normal end's status.
TEST_F(ZoomletX11, AnIconStartedMinimizedIsReachedByTheKeyboardAlone) {
  session.Store({1, 1, 40, 50, 7, 16, 16});
  session.Start("zoomlet");
  ASSERT_TRUE(WaitForWindow(probe, "Zoomlet")) << session.Errors("zoomlet");
  // The icon and its title beneath it; the title is part of the icon, no
  // window of its own to a window manager.
  std::vector<Place> shown;
  ASSERT_TRUE(PollUntil([&] { return (shown = FindWindows(probe, "Zoomlet")).size() == 2; }));
  EXPECT_NE(shown[0].overrideRedirect, shown[1].overrideRedirect) << "one of the two is the title";
  if (const auto managed = ManagedWindows(probe, "Zoomlet")) {
    EXPECT_EQ(*managed, 1u);
  }
  probe.MoveTo(900, 100);  // not over it: the keys go where the focus is
  bool menu = false;
  for (int i = 0; i < 5 && !menu; ++i) {
    probe.Chord(XK_Shift_L, XK_Escape);
    menu = PollUntil([&] { return KeyboardHeld(probe); }, 1000);
  }
  ASSERT_TRUE(menu) << "Shift+Escape opened the menu";
  const KeySym keys[] = {XK_Down, XK_Down, XK_Down, XK_Right, XK_Down, XK_Down, XK_Return};
  for (const KeySym key : keys) probe.Key(key);
  const Record at5 = {1, 1, 40, 50, 5, 23, 23};
  EXPECT_EQ(session.StoredWithin(at5), at5);
  ASSERT_TRUE(PollUntil([&] { return !KeyboardHeld(probe); })) << "the menu closed";
  probe.Chord(XK_Alt_L, XK_F4);
  EXPECT_EQ(session.Wait("zoomlet"), 0) << session.Errors("zoomlet");
}

// Pixels of the client's rows on the screen that are not the view of the
// block at the pointer (X's `pointerX`, `pointerY`) enlarged `factor` times
// with the grid: its white lines, and, given `screen`, each square the
// colour of its screen pixel. -1 when no row is on the screen.
int OnScreenMismatches(const Probe &probe, const Place &client, int pointerX, int pointerY, int factor,
                       const ScreenPicture *screen) {
  const int left = std::max(client.x, 0), top = std::max(client.y, 0);
  const int right = std::min(client.x + client.width, kScreenW), bottom = std::min(client.y + client.height, kScreenH);
  if (right <= left || bottom <= top) return -1;
  const std::vector<pm::Pixel> shown = probe.Read(left, top, right - left, bottom - top);
  int bad = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const int cx = x - client.x, cy = y - client.y;
      const bool line = cx % factor == factor - 1 || cy % factor == factor - 1;
      if (!line && !screen) continue;
      const pm::Pixel expected = line ? 0xFFFFFF : (*screen)(pointerX + cx / factor, pointerY + cy / factor);
      if (shown[static_cast<std::size_t>((y - top) * (right - left) + (x - left))] != expected) ++bad;
    }
  }
  return bad;
}

// A frame more than twice the screen's height or width, with its top, its
// bottom, its middle or its right part on the screen: the runtime keeps
// the band of its picture around that part, and the pixels on the screen
// show the view. A frame that covers the whole screen, or shows the view of
// a block mostly off it, magnifies itself or black: only its grid is known.
TEST_F(ZoomletX11, ATallFrameIsPaintedWholeOnTheScreen) {
  const ScreenPicture pattern = Pattern;
  const struct {
    const char *name;
    std::int16_t x, y;  // where the frame is stored, the platform's terms
    std::int16_t columns, rows;
    int pointerX, pointerY;
    const ScreenPicture *screen;
    bool beyond;  // part of what is on the screen lies beyond twice the screen from the lower-left
  } cases[] = {
      {"640x360, its bottom on the screen", 7, 7, 640, 360, 100, 100, nullptr, false},
      {"100x310, its bottom on the screen", 7, 7, 100, 310, 800, 100, &pattern, false},
      {"100x400, its top on the screen", 7, -2150, 100, 400, 800, 100, &pattern, true},
      {"60x2300, its middle on the screen", 300, -8000, 60, 2300, 900, 100, nullptr, true},
      {"2300x50, its right part on the screen", -15200, 300, 2300, 50, 100, 600, nullptr, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at 7");
    ZoomletSession run;
    run.Store({0, 1, c.x, c.y, 7, c.columns, c.rows});
    probe.MoveTo(c.pointerX, c.pointerY);
    run.Start("tall");
    const auto frame = WaitForWindow(probe, "Zoomlet");
    ASSERT_TRUE(frame) << run.Errors("tall");
    ASSERT_TRUE(frame->height > 2 * kScreenH || frame->width > 2 * kScreenW) << "larger than twice the screen";
    ASSERT_EQ(frame->y + frame->height, kScreenH - c.y) << "its bottom where it was stored";
    // A manager may move a frame sideways; the case stands while the part
    // on the screen is, or is not, beyond twice the screen from the
    // frame's lower-left.
    const int rowsUp = frame->y + frame->height - std::max(frame->y, 0);
    const int columnsAcross = std::min(frame->x + frame->width, kScreenW) - frame->x;
    ASSERT_EQ(rowsUp > 2 * kScreenH || columnsAcross > 2 * kScreenW, c.beyond);
    int bad = -1;
    EXPECT_TRUE(PollUntil([&] {
      return (bad = OnScreenMismatches(probe, ClientOf(*frame), c.pointerX, c.pointerY, 7, c.screen)) == 0;
    })) << bad
        << " pixels differ";
    probe.Chord(XK_Alt_L, XK_F4);
    EXPECT_EQ(run.Wait("tall"), 0) << run.Errors("tall");
  }
}

// The window manager's iconify (what `xdotool windowminimize` asks for)
// hides the view on the desktop's side only: the window is still restored
// to Zoomlet and its record, and the manager's activation (a taskbar's
// click) brings the view back, live.
TEST_F(ZoomletX11, TheWindowManagersIconifyIsUndoneByItsActivation) {
  const Place frame = StartShown();
  ASSERT_TRUE(ManagedWindows(probe, "Zoomlet")) << "runs under a window manager";
  Display *d = probe.Get();
  const auto send = [&](const char *type, long l0, long l1) {
    AskTheManager(d, probe.Root(), frame.window, type, l0, l1);
  };
  send("WM_CHANGE_STATE", IconicState, 0);
  ASSERT_TRUE(PollUntil([&] { return !FindWindow(probe, "Zoomlet"); })) << "the view is iconified";
  // Time for a wrong record to come: nothing tells that none will.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(session.Stored()) << "still restored: nothing to record";

  send("_NET_ACTIVE_WINDOW", 2, CurrentTime);  // 2: from a pager or taskbar
  std::optional<Place> back;
  ASSERT_TRUE(PollUntil([&] { return (back = FindWindow(probe, "Zoomlet")).has_value(); })) << "the view is back";
  EXPECT_EQ(back->x, frame.x);
  EXPECT_EQ(back->y, frame.y);
  EXPECT_EQ(back->width, 119);
  probe.MoveTo(600, 300);
  EXPECT_TRUE(PollUntil([&] { return ViewMismatches(probe, ClientOf(*back), 600, 300, true) == 0; }));
  EXPECT_FALSE(session.Stored());
}

// On a 30-bit screen each channel has ten bits, two more than the
// runtime's own; the view shows the screen's pixels as they are, to the last bit.
TEST_F(ZoomletX11, OnADeepScreenTheViewShowsTheScreensOwnPixels) {
  ASSERT_EQ(XDefaultDepth(probe.Get(), 0), 30) << "this test wants the 30-bit server";
  // Ten bits a channel, the low two of them unlike anything eight bits widen to.
  const auto deep = [](pm::Pixel c) -> unsigned long {
    auto ten = [](unsigned long v) { return v << 2 | (((v >> 3) ^ v) & 3); };
    return ten(c >> 16 & 0xFF) << 20 | ten(c >> 8 & 0xFF) << 10 | ten(c & 0xFF);
  };
  probe.ShowPattern(deep);
  session.Store({0, 0, 7, 7, 7, 16, 16});  // no grid: its white is the runtime's own
  const Place frame = StartShown();
  ASSERT_EQ(frame.width, 120);
  probe.MoveTo(300, 200);
  int bad = -1;
  EXPECT_TRUE(PollUntil([&] {
    return (bad = ViewMismatches(probe, ClientOf(frame), 300, 200, false, 7, 16, 16,
                                 [&](int x, int y) { return static_cast<pm::Pixel>(deep(Pattern(x, y))); })) == 0;
  })) << bad
      << " of " << 112 * 112 << " pixels differ";
}

// Two RandR monitors side by side (as `xrandr --right-of` lays them out):
// a short primary one on the left, a full-height one on its right, so no
// monitor shows the root's lower-left corner. Gone again at the end.
class SplitMonitors {
 public:
  SplitMonitors() {
    Run("xrandr --setmonitor '*left' 400/100x300/75+0+0 screen && xrandr --setmonitor right 624/150x768/200+400+0 "
        "none");
  }
  ~SplitMonitors() { Run("xrandr --delmonitor left; xrandr --delmonitor right"); }
  SplitMonitors(const SplitMonitors &) = delete;
  SplitMonitors &operator=(const SplitMonitors &) = delete;
  bool Ok() const { return m_ok; }

 private:
  void Run(const std::string &command) { m_ok = std::system((command + " >/dev/null 2>&1").c_str()) == 0; }
  bool m_ok = false;
};

TEST_F(ZoomletX11, WithTheScreensCornerOnNoMonitorTheWindowAndIconAreOnThePrimary) {
  const SplitMonitors monitors;
  ASSERT_TRUE(monitors.Ok()) << "xrandr --setmonitor";
  const Place frame = StartShown();
  EXPECT_EQ(frame.x, 7);
  EXPECT_EQ(frame.y, 300 - 7 - 119) << "7 pixels from the primary monitor's lower-left corner";
  EXPECT_FALSE(session.Stored()) << "the record is the user's to change";

  const std::size_t before = SettledPaints(session, "zoomlet", 100);
  probe.MoveTo(frame.x + 60, frame.y + 60);
  ASSERT_TRUE(PollUntil([&] { return session.Calls("WinBeginPaint", "zoomlet").size() > before; }));
  for (int i = 0; i < 2; ++i) {
    if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(60));  // clicks at a hand's pace
    probe.Button(1, true);
    probe.Button(1, false);
  }
  // The press tracked the frame where it stands, and that is recorded.
  const Record minimized = {1, 1, 7, 768 - 300 + 7, 7, 16, 16};
  EXPECT_EQ(session.StoredWithin(minimized), minimized);
  std::optional<Place> icon;
  ASSERT_TRUE(PollUntil([&] {
    icon = FindWindow(probe, "Zoomlet");
    return icon && icon->width < 119;
  })) << "an icon";
  EXPECT_GE(icon->x, 0);
  EXPECT_LE(icon->x + icon->width, 400);
  EXPECT_LE(icon->y + icon->height, 300) << "along the bottom of the primary monitor";
  EXPECT_GT(icon->y + icon->height, 300 - 2 * icon->height);
}

// Each second one names the same server another way: its screen, the local
// socket, a number with a leading zero, XCB's protocol.
TEST_F(ZoomletX11, ASecondInstanceOnTheSameDisplayIsRefused) {
  StartShown("first");
  const std::string number = std::string(std::getenv("DISPLAY")).substr(1);
  int run = 0;
  for (const std::string &display : {"unix:" + number + ".0", ":0" + number, "unix/:" + number, ":" + number + ".0"}) {
    SCOPED_TRACE(display);
    const std::string second = "second" + std::to_string(++run);
    session.Start(second, display);
    ASSERT_TRUE(WaitForWindow(probe, "Whoops!")) << session.Errors(second);
    probe.Key(XK_Escape);
    EXPECT_EQ(session.Wait(second), 1) << session.Errors(second);
    EXPECT_EQ(session.Calls("WinMessageBox", second).size(), 1u);
    EXPECT_TRUE(session.Calls("WinAddSwitchEntry", second).empty());
    ASSERT_TRUE(PollUntil([&] { return !FindWindow(probe, "Whoops!"); }));
  }
  EXPECT_TRUE(session.Running("first"));
}

TEST_F(ZoomletX11, AKilledInstancesLockDoesNotBlockTheNext) {
  StartShown("killed");
  session.Kill("killed");
  ASSERT_TRUE(PollUntil([&] { return !FindWindow(probe, "Zoomlet"); }));
  StartShown("next");
  EXPECT_TRUE(session.Calls("WinMessageBox", "next").empty());
  EXPECT_TRUE(session.Running("next"));
}

// Needs a second server: ZOOMLET_OTHER_DISPLAY.
TEST_F(ZoomletX11, AnInstanceOnAnotherDisplayStarts) {
  const char *other = std::getenv("ZOOMLET_OTHER_DISPLAY");
  ASSERT_NE(other, nullptr) << "ZOOMLET_OTHER_DISPLAY names the second server";
  StartShown("here");
  session.Start("there", other);
  EXPECT_TRUE(PollUntil([&] { return session.Calls("WinAddSwitchEntry", "there").size() == 1; }, 5000))
      << session.Errors("there");
  EXPECT_TRUE(session.Calls("WinMessageBox", "there").empty());
  EXPECT_TRUE(session.Running("there"));
  EXPECT_TRUE(session.Running("here"));
}

}  // namespace
}  // namespace x11_test
