// SPDX-License-Identifier: MIT
// Input through XTest, as a user's hand makes it: pointer moves and clicks
// over our windows and elsewhere, raw motion waking the driver, warps found
// by the fallback query, keys, the close request and the pointer grab.
#include <algorithm>
#include <chrono>
#include <thread>

#include "support.h"

namespace pm::x11 {
namespace {

using x11_test::Collect;
using x11_test::Describe;
using x11_test::MakeDriver;
using x11_test::PollUntil;
using x11_test::Probe;

constexpr std::uint64_t kNever = 600'000;  // a fallback query that never comes in a test

// A driver with one frame at X's (100, 100) to (300, 300), the platform's
// (100, 468) to (300, 668), and the pointer resting over it.
struct WithFrame {
  explicit WithFrame(std::uint64_t fallbackMs = kNever, TopLevelKind kind = TopLevelKind::Frame)
      : driver(MakeDriver(false, fallbackMs)) {
    const Surface s(200, 200, 0x808080);
    driver->CreateTopLevel(1, {kind, "frame", 0, true});
    driver->ConfigureTopLevel(1, {100, 468, 300, 668}, true, {0, 0});
    driver->Present(1, s, s.Bounds());
    probe.MoveTo(150, 150);
    Collect(*driver);
  }
  Probe probe;
  std::unique_ptr<X11Driver> driver;
};

std::uint64_t Elapsed(std::chrono::steady_clock::time_point since) {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
}

TEST(X11Input, MovesAndClicksArriveInOrderInScreenCoordinatesYUp) {
  WithFrame f;
  f.probe.MoveTo(160, 110);
  f.probe.Button(1, true);
  f.probe.Button(1, false);
  f.probe.Button(3, true);
  f.probe.Button(3, false);
  f.probe.Button(2, true);
  f.probe.Button(2, false);
  auto events = Collect(*f.driver);  // a window manager may hold clicks a moment
  f.probe.MoveTo(600, 700);          // off our window: only raw motion tells
  for (const auto &e : Collect(*f.driver)) events.push_back(e);
  const std::vector<std::string> expected = {
      "move at 160,657", "down 1 at 160,657", "up 1 at 160,657", "down 3 at 160,657",
      "up 3 at 160,657", "down 2 at 160,657", "up 2 at 160,657", "move at 600,67",
  };
  EXPECT_EQ(Describe(events), expected);
  for (std::size_t i = 1; i < events.size(); ++i) EXPECT_LE(events[i - 1].timeMs, events[i].timeMs) << i;
  EXPECT_EQ(f.driver->PointerPos().x, 600);
  EXPECT_EQ(f.driver->PointerPos().y, 67);
}

TEST(X11Input, ClickTimesAreTheServersNotWhenTheyWereRead) {
  WithFrame f;
  XTestFakeButtonEvent(f.probe.Get(), 1, True, CurrentTime);
  XTestFakeButtonEvent(f.probe.Get(), 1, False, CurrentTime);
  XTestFakeButtonEvent(f.probe.Get(), 1, True, 400);  // the server waits 400 ms before this press
  XTestFakeButtonEvent(f.probe.Get(), 1, False, CurrentTime);
  XSync(f.probe.Get(), False);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));  // everything is read at once, late
  std::vector<InputEvent> downs;
  for (const auto &e : Collect(*f.driver)) {
    if (e.kind == InputKind::ButtonDown) downs.push_back(e);
  }
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_GE(downs[1].timeMs - downs[0].timeMs, 400u);
  EXPECT_LE(downs[1].timeMs, f.driver->NowMs());
}

TEST(X11Input, RawMotionOverAnotherClientsWindowWakesTheWait) {
  WithFrame f;
  ASSERT_TRUE(f.driver->RawMotionAvailable());
  f.probe.MakeWindow(700, 300, 100, 100, 0x00FFFF);
  Collect(*f.driver);
  f.probe.MoveTo(750, 350);
  const auto e = f.driver->WaitEvent(5000);  // the fallback query is off: only raw motion can wake it
  ASSERT_TRUE(e);
  EXPECT_EQ(Describe(*e), "move at 750,417");
}

TEST(X11Input, ABurstOfRawMotionIsOneQueryAndOneMove) {
  WithFrame f;
  const std::uint64_t before = f.driver->PointerQueries();
  for (int x = 500; x < 540; x += 2) f.probe.MoveTo(x, 300);  // off our window
  EXPECT_EQ(Describe(Collect(*f.driver)), std::vector<std::string>{"move at 538,467"});
  EXPECT_EQ(f.driver->PointerQueries() - before, 1u);
}

TEST(X11Input, AGlideIsAskedAboutOnceADisplayRefreshAndEndsWhereItStops) {
  WithFrame f;
  const std::uint64_t before = f.driver->PointerQueries();
  const auto start = std::chrono::steady_clock::now();
  std::vector<InputEvent> moves;
  for (int i = 0; i < 300; ++i) {  // a move a millisecond, off our window
    f.probe.MoveTo(500 + i % 200, 300 + i / 200);
    while (auto e = f.driver->PollEvent()) moves.push_back(*e);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (const auto &e : Collect(*f.driver)) moves.push_back(e);
  const std::uint64_t queries = f.driver->PointerQueries() - before;
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(Describe(moves.back()), "move at 599,466") << "the last move is not lost";
  EXPECT_GE(queries, 2u);
  EXPECT_LE(queries, Elapsed(start) * 63 / 1000 + 2) << "a display refresh of 16 ms, over " << Elapsed(start) << " ms";
}

TEST(X11Input, AWarpIsFoundByTheSlowFallbackQuery) {
  WithFrame f(250);
  Collect(*f.driver);
  XWarpPointer(f.probe.Get(), None, f.probe.Root(), 0, 0, 0, 0, 900, 40);
  XSync(f.probe.Get(), False);
  std::vector<std::string> seen;
  const auto start = std::chrono::steady_clock::now();
  while (Elapsed(start) < 2000 && seen.empty()) {
    if (const auto e = f.driver->WaitEvent(2000)) seen.push_back(Describe(*e));
  }
  EXPECT_EQ(seen, std::vector<std::string>{"move at 900,727"});
}

TEST(X11Input, AStillPointerLetsTheWaitRunToItsTimeout) {
  struct Case {
    std::uint64_t fallbackMs;
    std::uint64_t fewestQueries, mostQueries;  // in the 400 ms
  };
  for (const Case &c : {Case{kNever, 0, 0}, Case{100, 2, 5}}) {
    WithFrame f(c.fallbackMs);
    const std::uint64_t before = f.driver->PointerQueries();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(f.driver->WaitEvent(400));
    EXPECT_GE(Elapsed(start), 400u);
    const std::uint64_t queries = f.driver->PointerQueries() - before;
    EXPECT_GE(queries, c.fewestQueries) << "fallback every " << c.fallbackMs << " ms";
    EXPECT_LE(queries, c.mostQueries) << "fallback every " << c.fallbackMs << " ms";
  }
}

TEST(X11Input, KeysHaveTheRuntimesNames) {
  struct Case {
    KeySym sym;
    bool shift;
    const char *name;  // "" for a key the runtime does not hear of
  };
  const Case cases[] = {
      {XK_Return, false, "Enter"},
      {XK_Escape, false, "Escape"},
      {XK_Tab, false, "Tab"},
      {XK_space, false, "Space"},
      {XK_Up, false, "Up"},
      {XK_Down, false, "Down"},
      {XK_Left, false, "Left"},
      {XK_Right, false, "Right"},
      {XK_BackSpace, false, "Backspace"},
      {XK_a, false, "a"},
      {XK_a, true, "A"},
      {XK_7, false, "7"},
      {XK_F1, false, "F1"},
      {XK_F12, false, "F12"},
      {XK_Escape, true, "Shift+Escape"},
      {XK_Delete, false, ""},
  };
  // A frame hears keys with the pointer over it (a bare server's focus
  // follows the pointer); a shown menu holds the keyboard wherever the
  // pointer is, and a message box has the focus.
  for (const TopLevelKind kind : {TopLevelKind::Frame, TopLevelKind::Menu, TopLevelKind::MessageBox}) {
    WithFrame f(kNever, kind);
    if (kind != TopLevelKind::Frame) {
      f.probe.MoveTo(900, 700);
      Collect(*f.driver);
    }
    const Window ours = f.driver->NativeWindow(1);
    ASSERT_TRUE(x11_test::WaitUntil(*f.driver, [&] {
      Window focus = 0;
      int revert = 0;
      XGetInputFocus(f.probe.Get(), &focus, &revert);
      if (kind == TopLevelKind::Menu) return f.driver->KeyboardGrabbed();
      return focus == ours || focus == PointerRoot;
    })) << "the window never had the keyboard";
    for (const Case &c : cases) {
      f.probe.Key(c.sym, c.shift);
      std::vector<std::string> keys;
      const auto take = [&](const InputEvent &e) {
        if (e.kind == InputKind::Key) keys.push_back(KeyChordName(e.key));
      };
      // However slow the server, the key's event is waited for; then
      // whatever more comes, which a key that gives nothing shows too.
      for (int waited = 0; *c.name && keys.empty() && waited < 3000; waited += 20) {
        if (const auto e = f.driver->WaitEvent(20)) take(*e);
      }
      for (const auto &e : Collect(*f.driver, 100)) take(e);
      const std::vector<std::string> expected = *c.name ? std::vector<std::string>{c.name} : std::vector<std::string>{};
      EXPECT_EQ(keys, expected) << XKeysymToString(c.sym) << (c.shift ? " with shift" : "") << " on window kind "
                                << static_cast<int>(kind);
    }
  }
}

TEST(X11Input, TheDesktopsCloseRequestArrives) {
  WithFrame f;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = f.driver->NativeWindow(1);
  e.xclient.message_type = XInternAtom(f.probe.Get(), "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(f.probe.Get(), "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(f.probe.Get(), e.xclient.window, False, NoEventMask, &e);
  XSync(f.probe.Get(), False);
  const auto events = Collect(*f.driver);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, InputKind::CloseRequest);
}

TEST(X11Input, AGrabbedPointerReportsClicksAnywhere) {
  WithFrame f;
  f.probe.MakeWindow(600, 100, 100, 100, 0xFFFF00);
  f.probe.MoveTo(650, 150);
  Collect(*f.driver);
  auto clicks = [&] {
    f.probe.Button(1, true);
    f.probe.Button(1, false);
    std::vector<std::string> out;
    for (const auto &e : Collect(*f.driver)) {
      if (e.kind != InputKind::PointerMove) out.push_back(Describe(e));
    }
    return out;
  };
  EXPECT_EQ(clicks(), std::vector<std::string>{}) << "another client's window, no grab";
  f.driver->GrabPointer(true);
  EXPECT_EQ(clicks(), (std::vector<std::string>{"down 1 at 650,617", "up 1 at 650,617"}));
  f.driver->GrabPointer(false);
  EXPECT_EQ(clicks(), std::vector<std::string>{}) << "after the grab";
}

// Where the window really is, in X's root coordinates.
std::pair<int, int> RootPlace(Display *d, Window w) {
  int x = 0;
  int y = 0;
  Window child = 0;
  XTranslateCoordinates(d, w, XDefaultRootWindow(d), 0, 0, &x, &y, &child);
  return {x, y};
}

// A move the driver did not ask for (another client's, or the window
// manager's) reaches the runtime; the runtime's own moves, and its taking
// the place it was told of, do not come back as moves.
TEST(X11Input, AMoveByTheDesktopIsToldAndOurOwnAreNot) {
  WithFrame f;
  Display *d = f.probe.Get();
  const Window ours = f.driver->NativeWindow(1);
  for (const LONG x : {120, 140, 160}) f.driver->ConfigureTopLevel(1, {x, 468, x + 200, 668}, true, {0, 0});
  EXPECT_EQ(Describe(Collect(*f.driver)), std::vector<std::string>{}) << "our own moves";
  ASSERT_TRUE(PollUntil([&] { return RootPlace(d, ours) == std::pair{160, 100}; }));

  XMoveWindow(d, ours, 400, 200);
  XSync(d, False);
  const int lowerLeft = XDisplayHeight(d, 0) - 200 - 200;
  ASSERT_TRUE(PollUntil([&] { return RootPlace(d, ours) == std::pair{400, 200}; }));
  EXPECT_EQ(Describe(Collect(*f.driver)), std::vector<std::string>{"moved to 400," + std::to_string(lowerLeft)});

  f.driver->ConfigureTopLevel(1, {400, lowerLeft, 600, lowerLeft + 200}, true, {0, 0});
  EXPECT_EQ(Describe(Collect(*f.driver)), std::vector<std::string>{}) << "taking the place it was told of";
  EXPECT_EQ(RootPlace(d, ours), (std::pair{400, 200}));
}

}  // namespace
}  // namespace pm::x11
