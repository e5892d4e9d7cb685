// SPDX-License-Identifier: MIT
// One window's placement under each way a window manager has with it,
// without a server: what the runtime asks, what the server and the manager
// tell, and what the placement answers (a move of the desktop's, a request
// sent again, a check of the server once the requests rest).
#include "drivers/x11/Placement.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pm::x11 {
namespace {

// The size of a step that names none, so cases about places alone need give only coordinates.
constexpr int kW = 119, kH = 119;

// An event for the placement together with the answer expected of it. The short rows of the cases
// fill the fields by position, and the long ones name them in declaration order, which C++ demands
// of designated initializers; moving a field would give the short rows another meaning or stop the
// long ones compiling.
struct Step {
  enum Kind {
    // The place is the inside's on the root, as the runtime counts it; the request that goes out
    // allows for a border. With a border of 2, showing it at (200, 100) requests (198, 98).
    Show,      // the runtime shows it, or moves it, at (x, y): `ask` is whether a request goes out
    Reparent,  // the manager puts it in a frame
    Map,       // the server mapped it
    // Inside a frame, x and y say nothing of the place on the root: a notice of (2, 29) in a frame
    // whose inside lies at (100, 100) is the window exactly where it was asked, hence the separate
    // `root`.
    Real,      // the server's notice: (x, y) in the parent, `border`; the inside is at `root` on the root
    // Already in root coordinates, so it serves as the server's place too. Play gives it 119 x 119
    // whatever the window's real size, so in the tiling cases its size is contradicted by the
    // server's own notice.
    Sent,      // the manager's notice of the inside's place (x, y) on the root
    Rest,      // the time passes to `t`, and the placement checks if due
    Take,      // the runtime takes the last move held for it (its queue keeps the latest), which is at (x, y)
  } kind;
  int x = 0, y = 0;
  // A reading of the case's clock, not a duration: a request at 30 after the map puts the check at
  // 330. Reparent has no use for it, so its rows may leave it 0.
  std::uint64_t t = 0;
  // Empty means that no move may come, and is checked as strictly as a place.
  std::optional<XPos> desktop = std::nullopt;  // the desktop's move the step brings
  // For Show this is what Configure returns; for the other steps it is the placement sending a
  // request of its own accord, as when the map follows a reparent.
  bool ask = false;
  int border = 0;
  XPos root{};                                         // for Real (and where the server has it from then on)
  // Empty means no check is pending, so a row that leaves it out expects the placement to have
  // nothing to wait for.
  std::optional<std::uint64_t> restAt = std::nullopt;  // after the step
  bool held = false;            // the runtime takes the step's move only at a later Take, as a busy one does
  int width = kW, height = kH;  // the size asked (Show), or the server's (Real)
  // Compared only when `desktop` is set. A move of place alone still carries a size, which is why
  // the default is the runtime's 119 x 119.
  int desktopWidth = kW, desktopHeight = kH;  // the size the desktop's move brings
};
struct Case {
  const char *what;
  std::vector<Step> steps;
  // Left empty, the last request goes unchecked. Its place is the outer corner, the border
  // counted, and its size the runtime's own even when the manager imposes another.
  std::optional<XRect> request = std::nullopt;  // the last request, at the end
};

// The kind is printed as its enumerator's number, counting from 0 for Show: "step 3 (4 100,100)"
// is a Sent at the fourth step.
std::string Name(const Step &s, std::size_t i) {
  return "step " + std::to_string(i) + " (" + std::to_string(s.kind) + " " + std::to_string(s.x) + "," +
         std::to_string(s.y) + ")";
}

// Plays one case against a fresh placement, standing in for the runtime, the server and the
// manager at once, and compares the answer after each step. A failed ASSERT returns from this
// function alone, so the case stops but the test goes on to the next one.
void Play(const Case &c) {
  // Where the server has the inside on the root. The lookup below reads it through a reference, so
  // it is declared before the placement and outlives it.
  XPos server{};
  int lookups = 0;
  // The placement asks for the server's place through this function, which stands for a query to
  // the server and gives a place alone: a size reported after a silent refusal, such as 75 x 50,
  // has to come from an earlier notice.
  Placement place([&]() -> std::optional<XPos> {
    ++lookups;
    return server;
  });
  std::optional<XRect> held;
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const Step &s = c.steps[i];
    const std::string at = std::string(c.what) + ": " + Name(s, i);
    // Reparent and Take leave this as it is, and so must expect neither a request nor a move in
    // their rows.
    PlacementStep step;
    switch (s.kind) {
      case Step::Show:
        step.ask = place.Configure({s.x, s.y, s.width, s.height}, true, s.t);
        break;
      case Step::Reparent:
        place.Reparented(true);
        break;
      case Step::Map:
        step = place.Mapped(s.t);
        break;
      case Step::Real:
        // Set before the notice is given, so that a lookup made while handling it finds the new
        // place and not the last one.
        server = s.root;
        step = place.Notice({s.x, s.y, s.width, s.height, s.border, false}, s.t);
        break;
      case Step::Sent:
        server = {s.x, s.y};
        step = place.Notice({s.x, s.y, kW, kH, 0, true}, s.t);
        break;
      case Step::Rest:
        step = place.Rest(s.t);
        break;
      case Step::Take:
        ASSERT_TRUE(held) << at << ": no move held";
        EXPECT_EQ(held->x, s.x) << at;
        EXPECT_EQ(held->y, s.y) << at;
        // The slot is emptied as the move is handed over, so the same move cannot be taken twice.
        // Configure must answer false: asking for a place the desktop has just chosen would set
        // the program and the manager answering each other. A pending check still starts anew,
        // from 320 to 330 when the move is taken at 30.
        EXPECT_FALSE(place.Configure(*std::exchange(held, std::nullopt), true, s.t))
            << at << ": the runtime's taking it asked again";
        break;
    }
    EXPECT_EQ(step.ask, s.ask) << at;
    ASSERT_EQ(step.desktop.has_value(), s.desktop.has_value()) << at;
    if (s.desktop) {
      EXPECT_EQ(step.desktop->x, s.desktop->x) << at;
      EXPECT_EQ(step.desktop->y, s.desktop->y) << at;
      EXPECT_EQ(step.desktop->width, s.desktopWidth) << at;
      EXPECT_EQ(step.desktop->height, s.desktopHeight) << at;
      // The runtime takes it: its place again, no request.
      if (s.held) {
        // Replaces a move still waiting: (452, 324) and then (453, 325) leave the Take only the
        // second.
        held = step.desktop;
      } else {
        // Taken at the step's own time and ahead of the RestAt comparison, so `restAt` in a row is
        // the state after the runtime has taken the move, not only after the notice.
        EXPECT_FALSE(place.Configure(*step.desktop, true, s.t)) << at << ": the runtime's taking it asked again";
      }
    }
    EXPECT_EQ(place.RestAt(), s.restAt) << at;
  }
  if (c.request) {
    EXPECT_EQ(place.Request(), *c.request) << c.what;
  }
}

using S = Step;
constexpr auto kNever = std::nullopt;

// Cases about places. Before the map no check is pending and a place off the one asked is no move;
// at the map, a window that has a frame or a border by then is asked for again. Later, a different
// place told by the manager or found by the check can become the desktop's move, and the next drag
// asks afresh rather than giving up on the manager.
TEST(X11Placement, EachManagersWay) {
  // Take the silent refusal: (500, 100) is asked at 30, no notice comes, and at 330 the lookup
  // still gives (100, 100), which is then the desktop's move. Take the border given after the map:
  // a window asked at (100, 100) reports a border of 2 and its inside at (102, 102), so the
  // request goes out again for (98, 98), since 98 + 2 = 100. In the first centring case, (452,
  // 324) at 20 is answered with one more request; the same place at 30 is accepted.
  const std::vector<Case> cases = {
      {"grants: the first place and each move, saying so",
       {{S::Show, 100, 100, 0, {}, true, 0, {}, kNever},
        {S::Reparent},
        {S::Map, 0, 0, 10, {}, true, 0, {}, 310},
        {S::Sent, 100, 100, 20, {}, false, 0, {}, kNever},
        {S::Show, 200, 100, 30, {}, true, 0, {}, 330},
        {S::Real, 0, 0, 40, {}, false, 0, {200, 100}, 340},
        {S::Sent, 200, 100, 50, {}, false, 0, {}, kNever}},
       XRect{200, 100, kW, kH}},
      {"refuses aloud: a move it keeps from is the desktop's",
       {{S::Show, 100, 100, 0, {}, true, 0, {}, kNever},
        {S::Reparent},
        {S::Map, 0, 0, 10, {}, true, 0, {}, 310},
        {S::Sent, 100, 100, 20, {}, false, 0, {}, kNever},
        {S::Show, 500, 100, 30, {}, true, 0, {}, 330},
        {S::Sent, 100, 100, 40, XPos{100, 100}, false, 0, {}, kNever},
        {S::Show, 520, 100, 50, {}, true, 0, {}, 350}}},
      {"refuses silently: the server's place, once the requests rest",
       {{S::Show, 100, 100, 0, {}, true, 0, {}, kNever},
        {S::Reparent},
        {S::Map, 0, 0, 10, {}, true, 0, {}, 310},
        {S::Sent, 100, 100, 20, {}, false, 0, {}, kNever},
        {S::Show, 500, 100, 30, {}, true, 0, {}, 330},
        {S::Rest, 0, 0, 329, {}, false, 0, {}, 330},
        {S::Rest, 0, 0, 330, XPos{100, 100}, false, 0, {}, kNever},
        {S::Show, 510, 100, 400, {}, true, 0, {}, 700}}},
      {"frames anyway, keeping the window where it asked (a title bar above it)",
       {{S::Show, 100, 100, 0, {}, true, 0, {}, kNever},
        {S::Reparent},
        {S::Real, 2, 29, 5, {}, false, 0, {100, 100}, kNever},
        {S::Map, 0, 0, 10, {}, true, 0, {}, 310},
        {S::Sent, 100, 100, 20, {}, false, 0, {}, kNever},
        {S::Show, 300, 200, 30, {}, true, 0, {}, 330},
        {S::Sent, 300, 200, 40, {}, false, 0, {}, kNever}},
       XRect{300, 200, kW, kH}},
      {"frames anyway, off by its frame at first (fvwm): asked again once mapped, no move",
       {{S::Show, 100, 100, 0, {}, true, 0, {}, kNever},
        {S::Reparent},
        {S::Sent, 100, 109, 5, {}, false, 0, {}, kNever},
        {S::Map, 0, 0, 10, {}, true, 0, {}, 310},
        {S::Sent, 100, 109, 15, {}, true, 0, {}, 315},
        {S::Sent, 100, 100, 20, {}, false, 0, {}, kNever}}},
      {"centres at map and keeps it, saying where (ratpoison): each drag asks again",
       {{S::Show, 100, 100, 0, {}, true, 0, {}, kNever},
        {S::Reparent},
        {S::Map, 0, 0, 10, {}, true, 0, {}, 310},
        {S::Sent, 452, 324, 20, {}, true, 0, {}, 320},
        {S::Sent, 452, 324, 30, XPos{452, 324}, false, 0, {}, kNever},
        {S::Show, 470, 324, 40, {}, true, 0, {}, 340},
        {S::Sent, 452, 324, 50, XPos{452, 324}, false, 0, {}, kNever},
        {S::Show, 490, 300, 60, {}, true, 0, {}, 360},
        {S::Sent, 452, 324, 70, XPos{452, 324}, false, 0, {}, kNever},
        {S::Show, 490, 300, 80, {}, true, 0, {}, 380}}},
      {"centres at map and keeps it, saying nothing (sway): the server's place, and each drag asks again",
       {{S::Show, 780, 218, 0, {}, true, 0, {}, kNever},
        {S::Reparent},
        {S::Map, 0, 0, 10, {}, true, 0, {}, 310},
        {S::Real, 0, 0, 20, {}, false, 0, {580, 368}, 320},
        {S::Rest, 0, 0, 320, XPos{580, 368}, false, 0, {}, kNever},
        {S::Show, 600, 368, 400, {}, true, 0, {}, 700},
        {S::Rest, 0, 0, 700, XPos{580, 368}, false, 0, {}, kNever},
        {S::Show, 600, 368, 800, {}, true, 0, {}, 1100}}},
      {"answers late, only the latest",
       {{S::Show, 100, 100, 0, {}, true, 0, {}, kNever},
        {S::Reparent},
        {S::Map, 0, 0, 10, {}, true, 0, {}, 310},
        {S::Sent, 100, 100, 20, {}, false, 0, {}, kNever},
        {S::Show, 150, 100, 30, {}, true, 0, {}, 330},
        {S::Show, 200, 100, 40, {}, true, 0, {}, 340},
        {S::Sent, 200, 100, 250, {}, false, 0, {}, kNever}}},
      {"maps later than the rest check: nothing is checked before, and the loop sleeps",
       {{S::Show, 100, 100, 0, {}, true, 0, {}, kNever},
        {S::Rest, 0, 0, 400, {}, false, 0, {}, kNever},
        {S::Reparent},
        {S::Map, 0, 0, 1000, {}, true, 0, {}, 1300},
        {S::Real, 0, 0, 1100, {}, false, 0, {100, 100}, 1400},
        {S::Rest, 0, 0, 1300, {}, false, 0, {}, 1400},
        {S::Rest, 0, 0, 1400, {}, false, 0, {}, kNever}}},
      {"keeps a border on it, no frame, given before the map: asked again once mapped with the border counted",
       {{S::Show, 100, 100, 0, {}, true, 0, {}, kNever},
        {S::Real, 100, 100, 5, {}, false, 2, {102, 102}, kNever},
        {S::Map, 0, 0, 10, {}, true, 0, {}, 310},
        {S::Real, 98, 98, 20, {}, false, 2, {100, 100}, kNever}},
       XRect{98, 98, kW, kH}},
      {"keeps a border on it, no frame (bspwm): asked again with the border counted, the inside is where it asked",
       {{S::Show, 100, 100, 0, {}, true, 0, {}, kNever},
        {S::Map, 0, 0, 10, {}, false, 0, {}, 310},
        {S::Real, 100, 100, 15, {}, true, 2, {102, 102}, 315},
        {S::Real, 98, 98, 20, {}, false, 2, {100, 100}, kNever},
        {S::Rest, 0, 0, 320, {}, false, 0, {}, kNever},
        {S::Real, 148, 98, 400, XPos{150, 100}, false, 2, {150, 100}, kNever},
        {S::Show, 200, 100, 500, {}, true, 0, {}, 800}},
       XRect{198, 98, kW, kH}},
      {"centres at map with a border of its own, after granting each request (ratpoison): a busy runtime takes the "
       "last place, the border counted",
       {{S::Show, 200, 499, 0, {}, true, 0, {}, kNever},
        {S::Real, 200, 499, 1, {}, false, 0, {200, 499}, kNever},
        {S::Real, 452, 324, 2, {}, false, 0, {452, 324}, kNever},
        {S::Real, 452, 324, 3, {}, false, 1, {453, 325}, kNever},
        {S::Map, 0, 0, 4, {}, true, 0, {}, 304},
        {S::Real, 199, 498, 5, {}, true, 0, {199, 498}, 305},
        {S::Real, 452, 324, 6, XPos{452, 324}, false, 0, {452, 324}, 306, true},
        {S::Real, 452, 324, 7, XPos{453, 325}, false, 1, {453, 325}, 307, true},
        {S::Take, 453, 325, 8, {}, false, 0, {}, 308},
        {S::Real, 200, 499, 9, {}, false, 0, {200, 499}, kNever},
        {S::Real, 452, 324, 10, XPos{452, 324}, false, 0, {452, 324}, kNever, true},
        // The window is back where the runtime has it: the move held is out of date.
        {S::Real, 452, 324, 11, XPos{453, 325}, false, 1, {453, 325}, kNever, true},
        {S::Take, 453, 325, 12, {}, false, 0, {}, kNever}}},
  };
  // Each case has its own placement, so none depends on the order of the rows.
  for (const Case &c : cases) Play(c);
}

// A size the manager imposes is the server's: the desktop's, told with the
// place; every request still asks for the runtime's own size, so that a
// manager letting go gives it back.
TEST(X11Placement, SizesTheManagerImposes) {
  constexpr int kTileW = 1022, kTileH = 750;
  // Tiling, traced: the notice of 1022 x 750 at 5 brings a move that keeps (100, 100) and changes
  // just the size. The runtime later shows the window at (201, 17) with that size, yet the request
  // says 119 x 119; when the manager lets go, the notice at 50 brings the own size back as the
  // desktop's move. Sizes still on their way are told apart: after 126 and 133 are asked, a notice
  // of 126 at 40 brings no move, and 133 at 50 ends the wait.
  const std::vector<Case> cases = {
      {"tiles, lying in its notices that the size is the one asked (spectrwm); then lets go",
       {{S::Show, 100, 100, 0, {}, true, 0, {}, kNever},
        {S::Reparent},
        {.kind = S::Real,
         .x = 1,
         .y = 1,
         .t = 5,
         .desktop = XPos{100, 100},
         .root = {1, 17},
         .width = kTileW,
         .height = kTileH,
         .desktopWidth = kTileW,
         .desktopHeight = kTileH},
        {S::Map, 0, 0, 10, {}, true, 0, {}, 310},
        {S::Sent, 1, 17, 20, {}, true, 0, {}, 320},
        {.kind = S::Sent,
         .x = 1,
         .y = 17,
         .t = 30,
         .desktop = XPos{1, 17},
         .desktopWidth = kTileW,
         .desktopHeight = kTileH},
        {.kind = S::Show, .x = 201, .y = 17, .t = 40, .ask = true, .restAt = 340, .width = kTileW, .height = kTileH},
        {.kind = S::Real, .x = 0, .y = 0, .t = 50, .desktop = XPos{201, 17}, .root = {201, 17}, .restAt = 350},
        {.kind = S::Show, .x = 250, .y = 17, .t = 60, .ask = true, .restAt = 360}},
       XRect{250, 17, kW, kH}},
      {"tiles it before the map, the runtime taking that size only after: the size is still not its own",
       {{S::Show, 100, 100, 0, {}, true, 0, {}, kNever},
        {S::Reparent},
        {.kind = S::Real,
         .x = 1,
         .y = 1,
         .t = 5,
         .desktop = XPos{100, 100},
         .root = {1, 17},
         .held = true,
         .width = kTileW,
         .height = kTileH,
         .desktopWidth = kTileW,
         .desktopHeight = kTileH},
        {S::Map, 0, 0, 10, {}, true, 0, {}, 310},
        {S::Sent, 1, 17, 20, {}, true, 0, {}, 320},
        {.kind = S::Sent,
         .x = 1,
         .y = 17,
         .t = 30,
         .desktop = XPos{1, 17},
         .desktopWidth = kTileW,
         .desktopHeight = kTileH},
        {.kind = S::Show, .x = 1, .y = 67, .t = 40, .ask = true, .restAt = 340, .width = kTileW, .height = kTileH}},
       XRect{1, 67, kW, kH}},
      {"tiles and keeps it, asked to move: the request is of the runtime's own size",
       {{S::Show, 100, 100, 0, {}, true, 0, {}, kNever},
        {S::Map, 0, 0, 10, {}, false, 0, {}, 310},
        {.kind = S::Real,
         .x = 0,
         .y = 16,
         .t = 20,
         .desktop = XPos{0, 16},
         .root = {0, 16},
         .restAt = 320,
         .width = kTileW,
         .height = kTileH,
         .desktopWidth = kTileW,
         .desktopHeight = kTileH},
        {.kind = S::Show, .x = 50, .y = 16, .t = 30, .ask = true, .restAt = 330, .width = kTileW, .height = kTileH}},
       XRect{50, 16, kW, kH}},
      {"maximises, no frame (cage): the whole output",
       {{S::Show, 100, 100, 0, {}, true, 0, {}, kNever},
        {S::Map, 0, 0, 10, {}, false, 0, {}, 310},
        {.kind = S::Real,
         .x = 0,
         .y = 0,
         .t = 20,
         .desktop = XPos{0, 0},
         .root = {0, 0},
         .restAt = 320,
         .width = 1024,
         .height = 768,
         .desktopWidth = 1024,
         .desktopHeight = 768}},
       XRect{0, 0, kW, kH}},
      {"imposes a minimum on a floating window (sway's 75x50 on an icon)",
       {{.kind = S::Show, .x = 10, .y = 700, .t = 0, .ask = true, .width = 40, .height = 40},
        {S::Reparent},
        {S::Map, 0, 0, 10, {}, true, 0, {}, 310},
        {.kind = S::Real,
         .x = 0,
         .y = 0,
         .t = 20,
         .desktop = XPos{10, 700},
         .root = {10, 700},
         .restAt = 320,
         .width = 75,
         .height = 50,
         .desktopWidth = 75,
         .desktopHeight = 50},
        {.kind = S::Show, .x = 30, .y = 700, .t = 30, .ask = true, .restAt = 330, .width = 75, .height = 50}},
       XRect{30, 700, 40, 40}},
      {"holds a floating window at its minimum a moment, then at its own size, before a busy runtime took the first "
       "(i3): the runtime takes its own size, and asks nothing",
       {{.kind = S::Show, .x = 20, .y = 699, .t = 0, .ask = true, .width = 32, .height = 32},
        {S::Reparent},
        {.kind = S::Real,
         .x = 0,
         .y = 0,
         .t = 5,
         .desktop = XPos{20, 699},
         .root = {20, 699},
         .held = true,
         .width = 75,
         .height = 50,
         .desktopWidth = 75,
         .desktopHeight = 50},
        {S::Map, 0, 0, 10, {}, true, 0, {}, 310},
        {.kind = S::Real,
         .x = 0,
         .y = 0,
         .t = 20,
         .desktop = XPos{20, 699},
         .root = {20, 699},
         .restAt = 320,
         .held = true,
         .width = 32,
         .height = 32,
         .desktopWidth = 32,
         .desktopHeight = 32},
        {.kind = S::Take, .x = 20, .y = 699, .t = 30, .restAt = 330}},
       XRect{20, 699, 32, 32}},
      {"refuses a size in silence, the window already held larger (sway's minimum, the icon after the view)",
       {{.kind = S::Show, .x = 10, .y = 700, .t = 0, .ask = true, .width = 40, .height = 40},
        {S::Map, 0, 0, 10, {}, false, 0, {}, 310},
        {.kind = S::Real,
         .x = 10,
         .y = 700,
         .t = 20,
         .desktop = XPos{10, 700},
         .root = {10, 700},
         .width = 75,
         .height = 50,
         .desktopWidth = 75,
         .desktopHeight = 50},
        {.kind = S::Show, .x = 30, .y = 700, .t = 30, .ask = true, .restAt = 330, .width = 32, .height = 32},
        {.kind = S::Rest, .t = 329, .restAt = 330},
        {.kind = S::Rest,
         .t = 330,
         .desktop = XPos{10, 700},
         .root = {10, 700},
         .desktopWidth = 75,
         .desktopHeight = 50}},
       XRect{10, 700, 32, 32}},
      {"shrinks it by its border (dwm)",
       {{S::Show, 100, 100, 0, {}, true, 0, {}, kNever},
        {S::Map, 0, 0, 10, {}, false, 0, {}, 310},
        {.kind = S::Real,
         .x = 100,
         .y = 100,
         .t = 20,
         .desktop = XPos{100, 100},
         .root = {100, 100},
         .width = 117,
         .height = 117,
         .desktopWidth = 117,
         .desktopHeight = 117}},
       XRect{100, 100, kW, kH}},
      {"a notice of the old size, sent before the runtime's resize was taken (a border given late), is no size of the "
       "desktop's",
       {{S::Show, 100, 100, 0, {}, true, 0, {}, kNever},
        {S::Map, 0, 0, 10, {}, false, 0, {}, 310},
        {S::Real, 100, 100, 20, {}, false, 0, {100, 100}, kNever},
        {.kind = S::Show, .x = 100, .y = 100, .t = 30, .ask = true, .restAt = 330, .width = 32, .height = 32},
        {.kind = S::Real, .x = 99, .y = 99, .t = 40, .border = 1, .root = {100, 100}, .restAt = 340},
        {.kind = S::Real, .x = 99, .y = 99, .t = 50, .border = 1, .root = {100, 100}, .width = 32, .height = 32}},
       XRect{100, 100, 32, 32}},
      {"its own resize, answered late, is no size of the desktop's",
       {{S::Show, 100, 100, 0, {}, true, 0, {}, kNever},
        {S::Map, 0, 0, 10, {}, false, 0, {}, 310},
        {.kind = S::Show, .x = 100, .y = 100, .t = 20, .ask = true, .restAt = 320, .width = 126, .height = 126},
        {.kind = S::Show, .x = 100, .y = 100, .t = 30, .ask = true, .restAt = 330, .width = 133, .height = 133},
        {.kind = S::Real, .x = 100, .y = 100, .t = 40, .root = {100, 100}, .restAt = 340, .width = 126, .height = 126},
        {.kind = S::Real, .x = 100, .y = 100, .t = 50, .root = {100, 100}, .width = 133, .height = 133}},
       XRect{100, 100, 133, 133}},
  };
  for (const Case &c : cases) Play(c);
}

}  // namespace
}  // namespace pm::x11
