// SPDX-License-Identifier: MIT
// The desktop matrix: the real Zoomlet under a window manager (the one
// DESKTOP_WM names, started by desktop.sh on its own Xvfb), through one
// table of what a user does first. A row a manager does not pass yet is
// skipped with the reason, from the table of known faults below; the work
// on the x11 driver takes them out as it mends them.
#include <X11/Xatom.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "zoomlet_x11.h"

namespace x11_test {
namespace {

// The settings the rows start from, where they store any: a 119 x 119 frame
// (16 x 16 at factor 7 with the grid) at the platform's (200, 150), inside
// every manager's work area.
constexpr Record kStored{0, 1, 200, 150, 7, 16, 16};
constexpr int kFrameSide = 119;

struct KnownFault {
  const char *manager;  // "*": every one
  const char *row;
  const char *reason;
};

// Rows that fail today with the current x11 driver. DESKTOP_KNOWN_FAULTS=run
// runs them all the same, to see which a change has mended.
const KnownFault kKnownFaults[] = {
    {"i3", "OpensInsideTheWorkArea",
     "i3 tiles the frame (no fixed size hint or floating type): it fills the workspace, not Zoomlet's place"},
    {"i3", "TheViewIsExact",
     "i3 tiles the frame and Zoomlet keeps its own size inside the tile: the rest is never painted"},
    {"i3", "ADragMovesItAndIsStored",
     "i3 tiles the frame: a drag by the view does not move it, and the place i3 gave it is stored instead"},
    {"i3", "AltF4EndsWithZeroAndKeepsTheSettings",
     "the place i3 gives the frame it tiles is stored as the user's: the settings are not kept"},
    {"*", "DestroyedFromOutsideEndsAsACloseDoes",
     "a top-level window another client destroys does not end Zoomlet: it runs on with no window and keeps its "
     "lock"},
};

bool RunKnownFaults() {
  const char *run = std::getenv("DESKTOP_KNOWN_FAULTS");
  return run && std::string(run) == "run";
}

const char *Manager() {
  const char *wm = std::getenv("DESKTOP_WM");
  return wm ? wm : "";
}

std::vector<long> Cardinals(Display *d, Window w, const char *name) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char *data = nullptr;
  std::vector<long> out;
  if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1024, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success &&
      type == XA_CARDINAL && format == 32) {
    const auto *values = reinterpret_cast<const long *>(data);
    out.assign(values, values + count);
  }
  if (data) XFree(data);
  return out;
}

void EachWindow(Display *d, Window w, const std::function<void(Window)> &visit) {
  visit(w);
  Window root = 0;
  Window parent = 0;
  Window *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &count)) return;
  const std::vector<Window> list(children, children + count);
  if (children) XFree(children);
  for (Window child : list) EachWindow(d, child, visit);
}

// The work area in X's terms: the manager's _NET_WORKAREA for the current
// desktop, or, where it says none (i3), the screen less every strut.
Place WorkArea(const Probe &probe) {
  Display *d = probe.Get();
  const std::vector<long> area = Cardinals(d, probe.Root(), "_NET_WORKAREA");
  const std::vector<long> current = Cardinals(d, probe.Root(), "_NET_CURRENT_DESKTOP");
  const std::size_t desktop = current.empty() ? 0 : static_cast<std::size_t>(current[0]);
  if (area.size() >= 4 * (desktop + 1)) {
    const long *a = &area[4 * desktop];
    return {static_cast<int>(a[0]), static_cast<int>(a[1]), static_cast<int>(a[2]), static_cast<int>(a[3])};
  }
  long left = 0, right = 0, top = 0, bottom = 0;
  EachWindow(d, probe.Root(), [&](Window w) {
    std::vector<long> strut = Cardinals(d, w, "_NET_WM_STRUT_PARTIAL");
    if (strut.size() < 4) strut = Cardinals(d, w, "_NET_WM_STRUT");
    if (strut.size() < 4) return;
    left = std::max(left, strut[0]);
    right = std::max(right, strut[1]);
    top = std::max(top, strut[2]);
    bottom = std::max(bottom, strut[3]);
  });
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(kScreenW - left - right),
          static_cast<int>(kScreenH - top - bottom)};
}

// A row of the table by its name, which is also how CTest names its test.
struct RowName {
  std::string name;
};
void PrintTo(const RowName &row, std::ostream *out) { *out << row.name; }

class Desktop : public ::testing::TestWithParam<RowName> {
 protected:
  void SetUp() override {
    for (const KnownFault &f : kKnownFaults)
      if ((f.manager == std::string("*") || Manager() == std::string(f.manager)) && GetParam().name == f.row &&
          !RunKnownFaults())
        GTEST_SKIP() << f.reason;
    probe.ShowPattern();
    probe.MoveTo(600, 300);
  }

  Probe probe;
  ZoomletSession session;
};

void OpensInsideTheWorkArea(Probe &probe, ZoomletSession &session) {
  // A first start: no settings, the place Zoomlet picks itself.
  session.Start("zoomlet");
  const auto frame = WaitForWindow(probe, "Zoomlet");
  ASSERT_TRUE(frame) << session.Errors("zoomlet");
  // Where the manager leaves it once it has placed it.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const Place at = FindWindow(probe, "Zoomlet").value_or(Place{});
  const Place area = WorkArea(probe);
  EXPECT_GE(at.x, area.x) << "work area " << area.x << "," << area.y << " " << area.width << "x" << area.height;
  EXPECT_GE(at.y, area.y) << "work area " << area.x << "," << area.y << " " << area.width << "x" << area.height;
  EXPECT_LE(at.x + at.width, area.x + area.width)
      << "frame " << at.x << "," << at.y << " " << at.width << "x" << at.height;
  EXPECT_LE(at.y + at.height, area.y + area.height)
      << "frame " << at.x << "," << at.y << " " << at.width << "x" << at.height << ", work area " << area.x << ","
      << area.y << " " << area.width << "x" << area.height;
  EXPECT_EQ(at.width, kFrameSide);
  EXPECT_EQ(at.height, kFrameSide);
}

// Starts from kStored and waits for the frame, and for the manager to have
// placed it: where it then is.
std::optional<Place> StartFromStored(Probe &probe, ZoomletSession &session) {
  session.Store(kStored);
  session.Start("zoomlet");
  if (!WaitForWindow(probe, "Zoomlet")) {
    ADD_FAILURE() << "no frame on the screen: " << session.Errors("zoomlet");
    return std::nullopt;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  return FindWindow(probe, "Zoomlet");
}

void TheViewIsExact(Probe &probe, ZoomletSession &session) {
  const auto settled = StartFromStored(probe, session);
  ASSERT_TRUE(settled);
  ASSERT_EQ(settled->width, kFrameSide);
  ASSERT_EQ(settled->height, kFrameSide);
  const Place client = ClientOf(*settled);
  // Blocks on the pattern, clear of the frame and of every panel.
  for (const auto &[px, py] : {std::pair{300, 150}, std::pair{700, 400}, std::pair{500, 60}}) {
    const int x = px, y = py;
    SCOPED_TRACE("pointer at " + std::to_string(x) + "," + std::to_string(y));
    probe.MoveTo(x, y);
    int bad = -1;
    EXPECT_TRUE(PollUntil([&] { return (bad = ViewMismatches(probe, client, x, y, true)) == 0; }))
        << bad << " pixels differ";
  }
}

void ADragMovesItAndIsStored(Probe &probe, ZoomletSession &session) {
  const auto frame = StartFromStored(probe, session);
  ASSERT_TRUE(frame);
  // 100 right and 50 up, in small steps as a hand makes them.
  const int fromX = frame->x + 60, fromY = frame->y + 60;
  probe.MoveTo(fromX, fromY);
  probe.Button(1, true);
  for (int step = 1; step <= 8; ++step) {
    probe.MoveTo(fromX + 100 * step / 8, fromY - 50 * step / 8);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  probe.Button(1, false);
  probe.MoveTo(600, 300);  // the first paint after the drag records it
  const Record moved{0, 1, 300, 200, 7, 16, 16};
  EXPECT_EQ(session.StoredWithin(moved), moved);
  const auto now = FindWindow(probe, "Zoomlet");
  ASSERT_TRUE(now);
  EXPECT_EQ(now->x, frame->x + 100);
  EXPECT_EQ(now->y, frame->y - 50);
}

void AltF4EndsWithZeroAndKeepsTheSettings(Probe &probe, ZoomletSession &session) {
  const auto frame = StartFromStored(probe, session);
  ASSERT_TRUE(frame);
  // A click on the view gives it the keyboard wherever the manager did not.
  probe.MoveTo(frame->x + 60, frame->y + 60);
  probe.Button(1, true);
  probe.Button(1, false);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  probe.Chord(XK_Alt_L, XK_F4);
  EXPECT_EQ(session.Wait("zoomlet"), 0) << session.Errors("zoomlet");
  EXPECT_EQ(session.Stored(), kStored);
  EXPECT_FALSE(FindWindow(probe, "Zoomlet"));
}

// As a pager or a taskbar asks: _NET_CLOSE_WINDOW to the root, which the
// manager turns into its own close.
void TheManagersCloseEndsWithZeroAndKeepsTheSettings(Probe &probe, ZoomletSession &session) {
  const auto frame = StartFromStored(probe, session);
  ASSERT_TRUE(frame);
  Display *d = probe.Get();
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = frame->window;
  close.xclient.message_type = XInternAtom(d, "_NET_CLOSE_WINDOW", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = CurrentTime;
  close.xclient.data.l[1] = 2;  // from a pager
  XSendEvent(d, probe.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &close);
  XSync(d, False);
  EXPECT_EQ(session.Wait("zoomlet"), 0) << session.Errors("zoomlet");
  EXPECT_EQ(session.Stored(), kStored);
}

// Another client destroys the window (xdotool windowclose does): the end of
// a close, the lock released for the next start.
void DestroyedFromOutsideEndsAsACloseDoes(Probe &probe, ZoomletSession &session) {
  const auto frame = StartFromStored(probe, session);
  ASSERT_TRUE(frame);
  XDestroyWindow(probe.Get(), frame->window);
  XSync(probe.Get(), False);
  EXPECT_EQ(session.Wait("zoomlet"), 0) << session.Errors("zoomlet");
  EXPECT_EQ(session.Stored(), kStored);
  session.Start("next");
  EXPECT_TRUE(WaitForWindow(probe, "Zoomlet")) << session.Errors("next");
  EXPECT_TRUE(session.Calls("WinMessageBox", "next").empty()) << "the next start was refused";
}

using Row = void (*)(Probe &, ZoomletSession &);
const std::map<std::string, Row> kRows = {
    {"OpensInsideTheWorkArea", OpensInsideTheWorkArea},
    {"TheViewIsExact", TheViewIsExact},
    {"ADragMovesItAndIsStored", ADragMovesItAndIsStored},
    {"AltF4EndsWithZeroAndKeepsTheSettings", AltF4EndsWithZeroAndKeepsTheSettings},
    {"TheManagersCloseEndsWithZeroAndKeepsTheSettings", TheManagersCloseEndsWithZeroAndKeepsTheSettings},
    {"DestroyedFromOutsideEndsAsACloseDoes", DestroyedFromOutsideEndsAsACloseDoes},
};

TEST_P(Desktop, Row) {
  ASSERT_NE(Manager(), std::string()) << "DESKTOP_WM names no manager";
  kRows.at(GetParam().name)(probe, session);
}

INSTANTIATE_TEST_SUITE_P(Table, Desktop,
                         ::testing::Values(RowName{"OpensInsideTheWorkArea"}, RowName{"TheViewIsExact"},
                                           RowName{"ADragMovesItAndIsStored"},
                                           RowName{"AltF4EndsWithZeroAndKeepsTheSettings"},
                                           RowName{"TheManagersCloseEndsWithZeroAndKeepsTheSettings"},
                                           RowName{"DestroyedFromOutsideEndsAsACloseDoes"}));

}  // namespace
}  // namespace x11_test
