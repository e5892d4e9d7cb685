// SPDX-License-Identifier: MIT
// The real Zoomlet on a rootless XWayland (weston.sh: weston's X11 backend
// inside an Xvfb). There the root cannot be read, only each X window's own
// contents: the view shows the X window under the pointer and black where
// no X window is, and Zoomlet says so once. What Zoomlet's own window
// shows is read from that window, the one read the server allows. Weston
// places every window it maps and says nothing of it: Zoomlet's windows
// are where the server says they are.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "zoomlet_x11.h"

namespace x11_test {
namespace {

// Another client's window, override-redirect so no manager moves it, that
// shows the root picture (Pattern) as if the root showed through it.
constexpr Place kPatterned{500, 100, 300, 200};
// The settings Zoomlet starts from: a 119 x 119 frame (16 x 16 at factor 7
// with the grid) at the platform's (200, 150), clear of that window.
constexpr Record kStored{0, 1, 200, 150, 7, 16, 16};
const char *const kLine =
    "zoomlet: XWayland: only X windows can be magnified; Wayland windows and the desktop show black";

// `managed`: a window the manager frames (a frame of depth 32 under weston),
// filled with the pattern from its own corner.
Window MakePatternWindow(Display *d, Window root, const Place &at, bool managed = false) {
  const int depth = XDefaultDepth(d, 0);
  const Pixmap pixmap = XCreatePixmap(d, root, static_cast<unsigned>(at.width), static_cast<unsigned>(at.height),
                                      static_cast<unsigned>(depth));
  XImage *image = XCreateImage(d, XDefaultVisual(d, 0), static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                               static_cast<unsigned>(at.width), static_cast<unsigned>(at.height), 32, 0);
  std::vector<char> data(static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(at.height));
  image->data = data.data();
  for (int y = 0; y < at.height; ++y) {
    for (int x = 0; x < at.width; ++x) XPutPixel(image, x, y, managed ? Pattern(x, y) : Pattern(at.x + x, at.y + y));
  }
  const GC gc = XCreateGC(d, pixmap, 0, nullptr);
  XPutImage(d, pixmap, gc, image, 0, 0, 0, 0, static_cast<unsigned>(at.width), static_cast<unsigned>(at.height));
  image->data = nullptr;
  XDestroyImage(image);
  XFreeGC(d, gc);
  XSetWindowAttributes attrs{};
  attrs.override_redirect = managed ? False : True;
  attrs.background_pixmap = pixmap;
  const Window w = XCreateWindow(d, root, at.x, at.y, static_cast<unsigned>(at.width), static_cast<unsigned>(at.height),
                                 0, CopyFromParent, InputOutput, nullptr, CWOverrideRedirect | CWBackPixmap, &attrs);
  XFreePixmap(d, pixmap);
  if (managed) {
    const std::string title = "patterned";
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(title.data()),
                    static_cast<int>(title.size()));
  }
  XMapRaised(d, w);
  XSync(d, False);
  return w;
}

// The picture the view should show: the pattern inside the window, black
// everywhere else (no X window, and the desktop the server cannot read).
pm::Pixel Expected(int x, int y) {
  const bool inside = x >= kPatterned.x && x < kPatterned.x + kPatterned.width && y >= kPatterned.y &&
                      y < kPatterned.y + kPatterned.height;
  return inside ? Pattern(x, y) : 0;
}

int Occurrences(const std::string &text, const std::string &line) {
  int n = 0;
  for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) ++n;
  return n;
}

TEST(XWayland, TheViewShowsTheXWindowUnderThePointerAndBlackElsewhere) {
  Probe probe;
  Display *d = probe.Get();
  // The server this is: its root refuses to be read.
  const XErrorHandler previous = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
  XImage *root = XGetImage(d, probe.Root(), 0, 0, 1, 1, AllPlanes, ZPixmap);
  XSync(d, False);
  XSetErrorHandler(previous);
  if (root) XDestroyImage(root);
  ASSERT_EQ(root, nullptr) << "the root of this server can be read: it is no rootless XWayland";

  const Window patterned = MakePatternWindow(d, probe.Root(), kPatterned);
  probe.MoveTo(600, 150);
  ZoomletSession session;
  session.Store(kStored);
  session.Start("zoomlet");
  const auto frame = WaitForWindow(probe, "Zoomlet");
  ASSERT_TRUE(frame) << session.Errors("zoomlet");
  const Place client = ClientOf(*frame);

  // The block starts at the pointer. Only the window that holds the
  // pointer is read: a block that reaches into the window from outside it
  // is black.
  const struct {
    const char *where;
    int x, y;
    bool shown;
  } kBlocks[] = {
      {"inside the window", 600, 150, true},
      {"across its right edge", 790, 150, true},
      {"across its lower-right corner", 792, 292, true},
      {"beside it, reaching into it", 492, 150, false},
      {"where no X window is", 100, 600, false},
  };
  for (const auto &block : kBlocks) {
    SCOPED_TRACE(std::string(block.where) + ", pointer at " + std::to_string(block.x) + "," + std::to_string(block.y));
    probe.MoveTo(block.x, block.y);
    const ScreenPicture picture = [&](int x, int y) { return block.shown ? Expected(x, y) : 0; };
    int bad = -1;
    EXPECT_TRUE(PollUntil([&] {
      const auto shown = ReadWindow(d, frame->window, 4, 4, client.width, client.height);
      bad = ViewMismatches(shown, client.width, client.height, block.x, block.y, true, 7, 16, 16, picture);
      return bad == 0;
    })) << bad
        << " pixels differ";
  }

  // A still pointer: a change inside the window reaches the view (the
  // window's drawing is seen as the screen's change).
  probe.MoveTo(600, 150);
  ASSERT_TRUE(PollUntil([&] {
    return ViewMismatches(ReadWindow(d, frame->window, 4, 4, client.width, client.height), client.width, client.height,
                          600, 150, true, 7, 16, 16, Expected) == 0;
  }));
  // A pointer at rest, as the test means: the watch resumes 50 ms after it stops.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  probe.Paint(patterned, 0x336699);
  int bad = -1;
  EXPECT_TRUE(PollUntil([&] {
    bad = ViewMismatches(ReadWindow(d, frame->window, 4, 4, client.width, client.height), client.width, client.height,
                         600, 150, true, 7, 16, 16, [](int, int) -> pm::Pixel { return 0x336699; });
    return bad == 0;
  })) << bad
      << " pixels differ after the window changed";

  // A window the manager frames: its frame is what holds the pointer, and
  // is read (at depth 32 under weston) with the window inside it. Weston
  // puts it where it likes, over the other patterned window too, which goes.
  XUnmapWindow(d, patterned);
  const Window managed = MakePatternWindow(d, probe.Root(), {0, 0, 200, 150}, true);
  const auto settled = SettledWindows(probe, 1, "patterned");
  ASSERT_EQ(settled.size(), 1u);
  const std::optional<Place> placed = settled[0];
  SCOPED_TRACE("a managed window at " + std::to_string(placed->x) + "," + std::to_string(placed->y));
  // Weston may put it over Zoomlet's frame: a block clear of it.
  const auto clear = [&](int x, int y) {
    const auto apart = [&](const Place &p) {
      return x + 16 <= p.x || x >= p.x + p.width || y + 16 <= p.y || y >= p.y + p.height;
    };
    return apart(*frame);
  };
  // The first block of a 4-pixel grid wholly inside the window.
  int px = -1, py = -1;
  for (int dy = 0; dy <= 150 - 16 && px < 0; dy += 4) {
    for (int dx = 0; dx <= 200 - 16 && px < 0; dx += 4) {
      if (clear(placed->x + dx, placed->y + dy)) px = placed->x + dx, py = placed->y + dy;
    }
  }
  ASSERT_GE(px, 0) << "the manager put the window under Zoomlet's frame";
  probe.MoveTo(px, py);
  EXPECT_TRUE(PollUntil([&] {
    bad = ViewMismatches(ReadWindow(d, frame->window, 4, 4, client.width, client.height), client.width, client.height,
                         px, py, true, 7, 16, 16, [&](int x, int y) { return Pattern(x - placed->x, y - placed->y); });
    return bad == 0;
  })) << bad
      << " pixels differ in the managed window";
  XDestroyWindow(d, managed);

  // Said once at the start, however often the view was read.
  session.Kill("zoomlet");
  const std::string errors = session.Errors("zoomlet");
  EXPECT_EQ(Occurrences(errors, kLine), 1) << errors;
  XDestroyWindow(d, patterned);
  XSync(d, False);
}

// A frame's place on the root in the platform's terms, as stored.
Record StoredAt(const Place &frame, const Record &from) {
  Record out = from;
  out[2] = static_cast<std::int16_t>(frame.x);
  out[3] = static_cast<std::int16_t>(kScreenH - frame.y - frame.height);
  return out;
}

std::string Where(const Place &p) {
  return std::to_string(p.x) + "," + std::to_string(p.y) + " " + std::to_string(p.width) + "x" +
         std::to_string(p.height);
}

// Weston places the windows it maps itself and refuses an X client's
// move: wherever it keeps the frame is where Zoomlet has it.
TEST(XWaylandPlaces, TheStoredPlaceIsWhereTheFrameIs) {
  Probe probe;
  ZoomletSession session;
  session.Store(kStored);
  session.Start("zoomlet");
  const auto opened = SettledWindows(probe, 1);
  ASSERT_EQ(opened.size(), 1u) << session.Errors("zoomlet");
  const Place &frame = opened[0];
  SCOPED_TRACE("opened at " + Where(frame));
  // 100 right and 50 up.
  const int fromX = frame.x + 60, fromY = frame.y + 60;
  probe.Drag(fromX, fromY, fromX + 100, fromY - 50);
  const auto released = std::chrono::steady_clock::now();
  // Where weston keeps it, once Zoomlet has asked where that is.
  const auto settled = SettledWindows(probe, 1);
  ASSERT_EQ(settled.size(), 1u);
  const std::optional<Place> moved = settled[0];
  SCOPED_TRACE("after the drag at " + Where(*moved));
  // A click on the view gives it the keyboard. Timed: one sooner after the
  // drag's release would make a double click with it.
  std::this_thread::sleep_until(released + std::chrono::milliseconds(600));
  probe.MoveTo(moved->x + 60, moved->y + 60);
  probe.Button(1, true);
  probe.Button(1, false);
  EXPECT_TRUE(FocusComes(probe, moved->window)) << "the click gives it the keyboard";
  const auto last = FindWindow(probe, "Zoomlet");
  ASSERT_TRUE(last);
  probe.Chord(XK_Alt_L, XK_F4);
  EXPECT_EQ(session.Wait("zoomlet"), 0) << session.Errors("zoomlet");
  EXPECT_EQ(session.Stored(), StoredAt(*last, kStored)) << "the frame was at " << Where(*last);
}

// A double click on the view makes the icon.
void DoubleClickTheView(Probe &probe, ZoomletSession &session) {
  const auto frame = SettledWindows(probe, 1);
  ASSERT_EQ(frame.size(), 1u) << session.Errors("zoomlet");
  // The clicks wait until Zoomlet has seen the pointer arrive over it.
  const std::size_t before = SettledPaints(session, "zoomlet", 100);
  probe.MoveTo(frame[0].x + 60, frame[0].y + 60);
  ASSERT_TRUE(PollUntil([&] { return session.Calls("WinBeginPaint", "zoomlet").size() > before; }))
      << "the pointer over the frame at " << Where(frame[0]);
  for (int i = 0; i < 2; ++i) {
    probe.Button(1, true);
    probe.Button(1, false);
  }
}

// Weston puts the icon where it likes, as it does every window it maps:
// its title, which Zoomlet places itself, goes beneath it there.
TEST(XWaylandPlaces, TheIconsTitleIsBeneathTheIcon) {
  const struct {
    const char *how;
    Record stored;
    void (*toTheIcon)(Probe &, ZoomletSession &);
  } kWays[] = {
      {"started as an icon", {1, 1, 200, 150, 7, 16, 16}, nullptr},
      {"a double click on the view", kStored, DoubleClickTheView},
  };
  for (const auto &way : kWays) {
    SCOPED_TRACE(way.how);
    Probe probe;
    ZoomletSession session;
    session.Store(way.stored);
    session.Start("zoomlet");
    if (way.toTheIcon) {
      ASSERT_NO_FATAL_FAILURE(way.toTheIcon(probe, session));
    }
    std::vector<Place> shown = SettledWindows(probe, 2);
    ASSERT_EQ(shown.size(), 2u) << "no icon and title: " << session.Errors("zoomlet");
    if (shown[0].overrideRedirect) std::swap(shown[0], shown[1]);
    const Place &icon = shown[0], &title = shown[1];
    SCOPED_TRACE("icon at " + Where(icon) + ", title at " + Where(title));
    ASSERT_FALSE(icon.overrideRedirect);
    ASSERT_TRUE(title.overrideRedirect);
    EXPECT_GE(title.y, icon.y + icon.height) << "the title beneath the icon";
    EXPECT_LE(title.y, icon.y + icon.height + 8);
    EXPECT_LT(title.x, icon.x + icon.width);
    EXPECT_GT(title.x + title.width, icon.x);
  }
}

}  // namespace
}  // namespace x11_test
