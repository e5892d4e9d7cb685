// SPDX-License-Identifier: MIT
// The desktop matrix: the real Zoomlet under a window manager (the one
// DESKTOP_WM names, started by desktop.sh on its own Xvfb), through one
// table of what a user does first. A row is skipped only where the manager
// has no way to what it does, with the reason, from the table below.
#include <X11/Xatom.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <sstream>
#include <thread>
#include <utility>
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

// Rows a manager has no way to. DESKTOP_KNOWN_FAULTS=run runs them all the
// same.
const KnownFault kKnownFaults[] = {
    {"icewm", "TheKeyboardOpensTheIconsMenu",
     "IceWM keeps Alt+Space and Shift+Escape for its own menus: no key to the icon's menu is left free"},
    {"i3", "TheManagersIconifyAndActivation", "i3 has no iconified state: it ignores WM_CHANGE_STATE's IconicState"},
    {"sway", "TheManagersIconifyAndActivation",
     "sway has no iconified state: it ignores WM_CHANGE_STATE's IconicState"},
    {"bspwm", "TheManagersIconifyAndActivation",
     "bspwm has no iconified state: it ignores WM_CHANGE_STATE's IconicState"},
    {"cage", "TheManagersIconifyAndActivation",
     "cage, a kiosk, has no iconified state: it ignores WM_CHANGE_STATE's IconicState"},
    {"spectrwm", "TheManagersIconifyAndActivation",
     "spectrwm ignores WM_CHANGE_STATE's IconicState: it iconifies only by its own key"},
    {"ratpoison", "ADragMovesItAndIsStored",
     "ratpoison answers a request in steps over ~16 ms (grants it, moves the window back, gives its border): the "
     "drag's wait ends at the first, and the place stored is the asked one or 1 px off the kept one"},
};

// Rows that ask the manager through EWMH, by what they ask: skipped where
// the manager does not list it in _NET_SUPPORTED (twm, ratpoison).
struct AskedOfTheManager {
  const char *row;
  const char *atom;
};
const AskedOfTheManager kAsked[] = {
    {"TheManagersCloseEndsWithZeroAndKeepsTheSettings", "_NET_CLOSE_WINDOW"},
    {"TheManagersIconifyAndActivation", "_NET_ACTIVE_WINDOW"},
};

bool RunKnownFaults() {
  const char *run = std::getenv("DESKTOP_KNOWN_FAULTS");
  return run && std::string(run) == "run";
}

const char *Manager() {
  const char *wm = std::getenv("DESKTOP_WM");
  return wm ? wm : "";
}

// The screen's size: the output's under a manager that has its own.
int ScreenW(Display *d) { return XDisplayWidth(d, 0); }
int ScreenH(Display *d) { return XDisplayHeight(d, 0); }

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
  Walk(d, probe.Root(), [&](Window w) {
    std::vector<long> strut = Cardinals(d, w, "_NET_WM_STRUT_PARTIAL");
    if (strut.size() < 4) strut = Cardinals(d, w, "_NET_WM_STRUT");
    if (strut.size() < 4) return;
    left = std::max(left, strut[0]);
    right = std::max(right, strut[1]);
    top = std::max(top, strut[2]);
    bottom = std::max(bottom, strut[3]);
  });
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(ScreenW(d) - left - right),
          static_cast<int>(ScreenH(d) - top - bottom)};
}

// The manager lists `atom` in the root's _NET_SUPPORTED.
bool Supports(const Probe &probe, const char *atom) {
  Display *d = probe.Get();
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char *data = nullptr;
  bool found = false;
  if (XGetWindowProperty(d, probe.Root(), XInternAtom(d, "_NET_SUPPORTED", False), 0, 4096, False, XA_ATOM, &type,
                         &format, &count, &after, &data) == Success &&
      type == XA_ATOM && format == 32) {
    const auto *atoms = reinterpret_cast<const Atom *>(data);
    found = std::find(atoms, atoms + count, XInternAtom(d, atom, False)) != atoms + count;
  }
  if (data) XFree(data);
  return found;
}

// A row of the table by its name, which is also how CTest names its test.
struct RowName {
  std::string name;
};
void PrintTo(const RowName &row, std::ostream *out) { *out << row.name; }

// The managers that composite draw a desktop of their own instead of the
// root's background, and every window over it: there the pattern is shown
// in a desktop window as well (_NET_WM_WINDOW_TYPE_DESKTOP, which they keep
// under every other, as a file manager's desktop is), over the whole screen.
const char *const kOwnDesktop[] = {"mutter", "kwin_x11", "picom"};
// The managers whose X server is a rootless XWayland, which has no picture
// of the root: the pattern is another client's window, override-redirect
// and lowest, over the whole screen, which Zoomlet reads as the X window
// under the pointer, and a view is read from Zoomlet's own window.
const char *const kRootless[] = {"sway", "cage"};
// The managers that put every window where they choose (ratpoison and sway
// centre it, spectrwm tiles it) and refuse every move a client asks for: a
// drag by the view cannot move the window there, and a window or an icon
// opens where the manager puts it, not where Zoomlet asks.
const char *const kPlacesItself[] = {"ratpoison", "sway", "spectrwm", "cage"};
// The managers that tile: the window, restored or an icon, is its tile,
// whatever size it asks for, and the tiles cover the screen, the root
// nowhere to be seen. The pattern is another client's window there, tiled
// beside Zoomlet's (the first, so the one that stays where it is), and the
// view fills the whole tile.
const char *const kTiles[] = {"spectrwm"};
// The managers that maximise every window (cage, a kiosk), Zoomlet's and
// its icon: the window is the whole output, whose size is the manager's,
// and only the topmost window shows. The pattern is an override-redirect
// window over the output's upper-right quarter, above Zoomlet's.
const char *const kMaximises[] = {"cage"};
constexpr const char *kPatternTitle = "Pattern";

template <std::size_t N>
bool ManagerIn(const char *const (&managers)[N]) {
  return std::any_of(std::begin(managers), std::end(managers),
                     [](const char *wm) { return Manager() == std::string(wm); });
}

// The window is the size the manager gives it, not the user's.
bool SizedByTheManager() { return ManagerIn(kTiles) || ManagerIn(kMaximises); }

enum class PatternWindow { Desktop, Lowest, Tiled, Topmost };

// The screen's pattern for a window whose upper-left is at (x, y) on the
// root: each pixel of it shows the pattern's at that place.
Pixmap PatternFrom(Display *d, Window root, int fromX, int fromY) {
  const int depth = XDefaultDepth(d, 0);
  const int w = ScreenW(d), h = ScreenH(d);
  const Pixmap pixmap =
      XCreatePixmap(d, root, static_cast<unsigned>(w), static_cast<unsigned>(h), static_cast<unsigned>(depth));
  XImage *image = XCreateImage(d, XDefaultVisual(d, 0), static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                               static_cast<unsigned>(w), static_cast<unsigned>(h), 32, 0);
  std::vector<char> data(static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(h));
  image->data = data.data();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) XPutPixel(image, x, y, Pattern(x + fromX, y + fromY));
  const GC gc = XCreateGC(d, pixmap, 0, nullptr);
  XPutImage(d, pixmap, gc, image, 0, 0, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
  image->data = nullptr;
  XDestroyImage(image);
  XFreeGC(d, gc);
  return pixmap;
}

// A window over the whole screen showing the pattern where it is; a tiled
// one shows it where its tile is, once the manager has tiled it; one above
// the others over the upper-right quarter.
void ShowPatternWindow(Probe &probe, PatternWindow kind) {
  Display *d = probe.Get();
  const bool above = kind == PatternWindow::Topmost;
  const int x = above ? ScreenW(d) / 2 : 0;
  const Pixmap pixmap = PatternFrom(d, probe.Root(), x, 0);
  XSetWindowAttributes attrs{};
  attrs.background_pixmap = pixmap;
  attrs.override_redirect = kind == PatternWindow::Lowest || above ? True : False;
  const Window w = XCreateWindow(d, probe.Root(), x, 0, static_cast<unsigned>(ScreenW(d) - x),
                                 static_cast<unsigned>(above ? ScreenH(d) / 2 : ScreenH(d)), 0, CopyFromParent,
                                 InputOutput, nullptr, CWBackPixmap | CWOverrideRedirect, &attrs);
  XFreePixmap(d, pixmap);
  if (kind == PatternWindow::Desktop) {
    const Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&type), 1);
  } else if (kind == PatternWindow::Lowest) {
    XLowerWindow(d, w);
  }
  if (kind == PatternWindow::Tiled || above) {
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(kPatternTitle),
                    static_cast<int>(std::string(kPatternTitle).size()));
  }
  XMapWindow(d, w);
  XSync(d, False);
  if (kind != PatternWindow::Tiled || !WaitForWindow(probe, kPatternTitle)) return;
  const auto tile = Settled([&] { return FindWindow(probe, kPatternTitle); });
  if (!tile) return;
  const Pixmap shifted = PatternFrom(d, probe.Root(), tile->x, tile->y);
  XSetWindowBackgroundPixmap(d, w, shifted);
  XFreePixmap(d, shifted);
  XClearWindow(d, w);
  XSync(d, False);
}

// Where the pointer rests over the pattern, clear of Zoomlet's window and
// with room for the whole view's block beside it: over the tiled pattern's
// upper-left under a manager that tiles.
struct Spot {
  int x, y;
};
Spot Aside(const Probe &probe) {
  if (!SizedByTheManager()) return {600, 300};
  const auto tile = FindWindow(probe, kPatternTitle);
  return tile ? Spot{tile->x + 60, tile->y + 60} : Spot{600, 300};
}

// How many pixels of the view in `frame` differ from the pattern's block at
// the pointer (X's x, y), read from the screen or, on a rootless XWayland,
// from the frame's own pixels. The whole view, however large the manager
// made the window: its cells from the upper-left, the last ones cut.
int ViewOff(const Probe &probe, const Place &frame, int x, int y) {
  const Place client = ClientOf(frame);
  constexpr int kFactor = 7;
  const int columns = (client.width + kFactor - 1) / kFactor, rows = (client.height + kFactor - 1) / kFactor;
  if (!ManagerIn(kRootless)) return ViewMismatches(probe, client, x, y, true, kFactor, columns, rows);
  return ViewMismatches(ReadWindow(probe.Get(), frame.window, 4, 4, client.width, client.height), client.width,
                        client.height, x, y, true, kFactor, columns, rows);
}

class Desktop : public ::testing::TestWithParam<RowName> {
 protected:
  void SetUp() override {
    for (const KnownFault &f : kKnownFaults)
      if ((f.manager == std::string("*") || Manager() == std::string(f.manager)) && GetParam().name == f.row &&
          !RunKnownFaults())
        GTEST_SKIP() << f.reason;
    for (const AskedOfTheManager &a : kAsked)
      if (GetParam().name == a.row && !Supports(probe, a.atom) && !RunKnownFaults())
        GTEST_SKIP() << Manager() << " has no " << a.atom << ": its _NET_SUPPORTED does not list it";
    probe.ShowPattern();
    // Not under one that maximises, which does not keep it below Zoomlet's
    // window in X's stacking: there it takes the clicks meant for Zoomlet.
    if (ManagerIn(kRootless) && !ManagerIn(kMaximises)) ShowPatternWindow(probe, PatternWindow::Lowest);
    if (SizedByTheManager()) {
      ShowPatternWindow(probe, ManagerIn(kTiles) ? PatternWindow::Tiled : PatternWindow::Topmost);
      ASSERT_TRUE(WaitForWindow(probe, kPatternTitle)) << "the manager shows no pattern window";
    }
    if (ManagerIn(kOwnDesktop)) {
      ShowPatternWindow(probe, PatternWindow::Desktop);
      ASSERT_TRUE(PollUntil([&] {
        return probe.At(5, 5) == Pattern(5, 5) &&
               probe.At(kScreenW - 5, kScreenH - 5) == Pattern(kScreenW - 5, kScreenH - 5);
      })) << "the desktop shows no pattern";
    }
    const Spot aside = Aside(probe);
    probe.MoveTo(aside.x, aside.y);
  }

  Probe probe;
  ZoomletSession session;
};

// Why no frame is on the screen, as far as a test can tell: whether zoomlet
// still runs, whether the manager has its window, the last calls it made
// and what it said.
std::string NoFrame(const Probe &probe, ZoomletSession &session) {
  std::ostringstream out;
  out << "no frame on the screen: zoomlet " << (session.Running("zoomlet") ? "runs" : "has ended")
      << ", windows titled Zoomlet the manager has: " << ManagedWindows(probe, "Zoomlet").value_or(0)
      << "; its last calls:";
  const std::vector<test_support::TraceRecord> trace = session.Trace("zoomlet");
  for (std::size_t i = trace.size() > 8 ? trace.size() - 8 : 0; i < trace.size(); ++i) out << "\n  " << trace[i].line;
  out << "\nits errors: " << session.Errors("zoomlet");
  return out.str();
}

// The frame is the user's size, or under a tiling manager its tile: larger,
// and beside the pattern's, not over it; under one that maximises, the
// whole output.
void ExpectTheUsersSizeOrATile(const Probe &probe, const Place &at) {
  if (!SizedByTheManager()) {
    EXPECT_EQ(at.width, kFrameSide);
    EXPECT_EQ(at.height, kFrameSide);
    return;
  }
  if (ManagerIn(kMaximises)) {
    EXPECT_EQ(at, (Place{0, 0, ScreenW(probe.Get()), ScreenH(probe.Get()), at.window, at.overrideRedirect}));
    return;
  }
  EXPECT_GT(at.width, kFrameSide);
  EXPECT_GT(at.height, kFrameSide);
  const auto pattern = FindWindow(probe, kPatternTitle);
  ASSERT_TRUE(pattern);
  EXPECT_TRUE(at.x >= pattern->x + pattern->width || at.x + at.width <= pattern->x ||
              at.y >= pattern->y + pattern->height || at.y + at.height <= pattern->y)
      << "frame " << at.x << "," << at.y << " " << at.width << "x" << at.height << " over the pattern's tile "
      << pattern->x << "," << pattern->y << " " << pattern->width << "x" << pattern->height;
}

void OpensInsideTheWorkArea(Probe &probe, ZoomletSession &session) {
  // A first start: no settings, the place Zoomlet picks itself.
  session.Start("zoomlet");
  const auto frame = WaitForWindow(probe, "Zoomlet");
  ASSERT_TRUE(frame) << NoFrame(probe, session);
  // Where the manager leaves it once it has placed it.
  const Place at = Settled([&] { return FindWindow(probe, "Zoomlet"); }).value_or(Place{});
  const Place area = WorkArea(probe);
  EXPECT_GE(at.x, area.x) << "work area " << area.x << "," << area.y << " " << area.width << "x" << area.height;
  EXPECT_GE(at.y, area.y) << "work area " << area.x << "," << area.y << " " << area.width << "x" << area.height;
  EXPECT_LE(at.x + at.width, area.x + area.width)
      << "frame " << at.x << "," << at.y << " " << at.width << "x" << at.height;
  EXPECT_LE(at.y + at.height, area.y + area.height)
      << "frame " << at.x << "," << at.y << " " << at.width << "x" << at.height << ", work area " << area.x << ","
      << area.y << " " << area.width << "x" << area.height;
  ExpectTheUsersSizeOrATile(probe, at);
}

// Starts from kStored and waits for the frame, and for the manager to have
// placed it: where it then is.
std::optional<Place> StartFromStored(Probe &probe, ZoomletSession &session) {
  session.Store(kStored);
  session.Start("zoomlet");
  if (!WaitForWindow(probe, "Zoomlet")) {
    ADD_FAILURE() << NoFrame(probe, session);
    return std::nullopt;
  }
  return Settled([&] { return FindWindow(probe, "Zoomlet"); });
}

void TheViewIsExact(Probe &probe, ZoomletSession &session) {
  const auto settled = StartFromStored(probe, session);
  ASSERT_TRUE(settled);
  ExpectTheUsersSizeOrATile(probe, *settled);
  // Blocks on the pattern, clear of the frame and of every panel: under a
  // tiling manager in the pattern's tile, with room for the whole view's.
  std::vector<std::pair<int, int>> points{{300, 150}, {700, 400}, {500, 60}};
  if (SizedByTheManager()) {
    const auto pattern = FindWindow(probe, kPatternTitle);
    ASSERT_TRUE(pattern);
    const int right = pattern->x + pattern->width - (settled->width - 8 + 6) / 7 - 1;
    const int bottom = pattern->y + pattern->height - (settled->height - 8 + 6) / 7 - 1;
    ASSERT_GT(right, pattern->x + 10) << "no room in the pattern's tile for the view's block";
    ASSERT_GT(bottom, pattern->y + 10) << "no room in the pattern's tile for the view's block";
    points = {{pattern->x + 10, pattern->y + 10}, {right, bottom}, {(pattern->x + right) / 2, pattern->y + 40}};
  }
  for (const auto &[px, py] : points) {
    const int x = px, y = py;
    SCOPED_TRACE("pointer at " + std::to_string(x) + "," + std::to_string(y));
    probe.MoveTo(x, y);
    int bad = -1;
    EXPECT_TRUE(PollUntil([&] { return (bad = ViewOff(probe, *settled, x, y)) == 0; })) << bad << " pixels differ";
  }
}

Record Kept(Display *d, const Record &stored, const Place &at);

void ADragMovesItAndIsStored(Probe &probe, ZoomletSession &session) {
  const auto frame = StartFromStored(probe, session);
  ASSERT_TRUE(frame);
  // 100 right and 50 up.
  const int fromX = frame->x + 60, fromY = frame->y + 60;
  probe.Drag(fromX, fromY, fromX + 100, fromY - 50);
  probe.MoveTo(600, 300);  // the first paint after the drag records it
  // One that places each window itself keeps it there: that is stored.
  const bool kept = ManagerIn(kPlacesItself);
  const Record moved = kept ? Kept(probe.Get(), {0, 1, 0, 0, 7, 16, 16}, *frame) : Record{0, 1, 300, 200, 7, 16, 16};
  EXPECT_EQ(session.StoredWithin(moved), moved);
  const auto now = FindWindow(probe, "Zoomlet");
  ASSERT_TRUE(now);
  EXPECT_EQ(now->x, frame->x + (kept ? 0 : 100));
  EXPECT_EQ(now->y, frame->y - (kept ? 0 : 50));
}

// The settings `stored` as they are once the window has opened at `at`:
// as they were, or, under a manager that places each window itself, with
// the place the server shows, which Zoomlet takes as the window's.
Record Kept(Display *d, const Record &stored, const Place &at) {
  if (!ManagerIn(kPlacesItself)) return stored;
  Record kept = stored;
  kept[2] = static_cast<std::int16_t>(at.x);
  kept[3] = static_cast<std::int16_t>(ScreenH(d) - at.y - kFrameSide);
  return kept;
}

void AltF4EndsWithZeroAndKeepsTheSettings(Probe &probe, ZoomletSession &session) {
  const auto frame = StartFromStored(probe, session);
  ASSERT_TRUE(frame);
  // A click on the view gives it the keyboard wherever the manager did not.
  probe.MoveTo(frame->x + 60, frame->y + 60);
  probe.Button(1, true);
  probe.Button(1, false);
  EXPECT_TRUE(FocusComes(probe, frame->window)) << "the click gives it the keyboard";
  probe.Chord(XK_Alt_L, XK_F4);
  EXPECT_EQ(session.Wait("zoomlet"), 0) << session.Errors("zoomlet");
  EXPECT_EQ(session.Stored(), Kept(probe.Get(), kStored, *frame));
  EXPECT_FALSE(FindWindow(probe, "Zoomlet"));
}

// As a pager or a taskbar asks: _NET_CLOSE_WINDOW to the root, which the
// manager turns into its own close.
void TheManagersCloseEndsWithZeroAndKeepsTheSettings(Probe &probe, ZoomletSession &session) {
  const auto frame = StartFromStored(probe, session);
  ASSERT_TRUE(frame);
  Display *d = probe.Get();
  AskTheManager(d, probe.Root(), frame->window, "_NET_CLOSE_WINDOW", CurrentTime, 2);  // 2: from a pager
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

// The settings of an icon at the stored place.
constexpr Record kStoredIcon{1, 1, 200, 150, 7, 16, 16};

// The icon on the screen once it shows: the one of Zoomlet's windows
// narrower than the frame, its title (which is no window of its own to a
// manager) beside it.
struct IconOnScreen {
  Place icon;
  Place title;
};

std::optional<IconOnScreen> WaitForIcon(Probe &probe) {
  std::vector<Place> shown;
  if (!PollUntil([&] {
        shown = FindWindows(probe, "Zoomlet");
        // Under a tiling manager the icon is a tile as the frame was: the
        // title beside it tells it.
        if (SizedByTheManager()) return shown.size() == 2 && shown[0].overrideRedirect != shown[1].overrideRedirect;
        return shown.size() == 2 && shown[0].width < kFrameSide && shown[1].width < 3 * kFrameSide;
      })) {
    ADD_FAILURE() << "no icon and title: " << shown.size() << " windows";
    return std::nullopt;
  }
  // Where a manager that moves what it maps leaves it.
  shown = Settled([&] { return FindWindows(probe, "Zoomlet"); });
  if (shown.size() != 2) return std::nullopt;
  if (shown[0].overrideRedirect) std::swap(shown[0], shown[1]);
  return IconOnScreen{shown[0], shown[1]};
}

// The icon, and its title beneath it, in the work area; the title no
// farther from the icon than a line of text, or, where the icon is a tile,
// under the picture it paints in the tile's middle, inside the tile.
void ExpectOneIconInTheWorkArea(Probe &probe, const IconOnScreen &shown) {
  const Place area = WorkArea(probe);
  const Place &i = shown.icon, &t = shown.title;
  SCOPED_TRACE("icon " + std::to_string(i.x) + "," + std::to_string(i.y) + ", title " + std::to_string(t.x) + "," +
               std::to_string(t.y) + " " + std::to_string(t.width) + "x" + std::to_string(t.height) +
               ", work area bottom " + std::to_string(area.y + area.height));
  EXPECT_FALSE(i.overrideRedirect);
  EXPECT_TRUE(t.overrideRedirect);
  for (const Place &p : {i, t}) {
    EXPECT_GE(p.x, area.x);
    EXPECT_LE(p.x + p.width, area.x + area.width);
    EXPECT_GE(p.y, area.y);
    EXPECT_LE(p.y + p.height, area.y + area.height);
  }
  if (!ManagerIn(kPlacesItself)) {
    EXPECT_GT(i.y + i.height, area.y + area.height - 3 * i.height) << "along the work area's bottom";
  }
  if (SizedByTheManager()) {
    EXPECT_GT(t.y, i.y + i.height / 2) << "the title beneath the icon's picture";
    EXPECT_GE(t.x, i.x) << "inside the tile";
    EXPECT_LE(t.x + t.width, i.x + i.width) << "inside the tile";
    EXPECT_NEAR(2 * t.x + t.width, 2 * i.x + i.width, 4) << "centred under the picture";
    return;
  }
  EXPECT_GE(t.y, i.y + i.height) << "the title beneath the icon";
  EXPECT_LE(t.y, i.y + i.height + 8);
  EXPECT_LT(t.x, i.x + i.width);
  EXPECT_GT(t.x + t.width, i.x);
}

// Starts from `stored` minimized: the icon once it is on the screen.
std::optional<IconOnScreen> StartAsIcon(Probe &probe, ZoomletSession &session, const Record &stored) {
  session.Store(stored);
  session.Start("zoomlet");
  if (!WaitForWindow(probe, "Zoomlet")) {
    ADD_FAILURE() << NoFrame(probe, session);
    return std::nullopt;
  }
  return WaitForIcon(probe);
}

void Click(Probe &probe, int x, int y) {
  probe.MoveTo(x, y);
  probe.Button(1, true);
  probe.Button(1, false);
}

// A click on the icon opens its menu, which takes the keyboard; `at`: how
// far across the icon, in quarters (two clicks in one place are a double click).
bool MenuByAClick(Probe &probe, const Place &icon, int at) {
  Click(probe, icon.x + icon.width * at / 4, icon.y + icon.height * at / 4);
  return PollUntil([&] { return KeyboardHeld(probe); });
}

// The menu opens with Restore selected: Move, Close (Minimize is disabled),
// Magnification, into it (3x), 4x, 5x.
void ChooseFactor5(Probe &probe) {
  const KeySym keys[] = {XK_Down, XK_Down, XK_Down, XK_Right, XK_Down, XK_Down, XK_Return};
  for (const KeySym key : keys) probe.Key(key);
}

void ADoubleClickGivesTheIconInTheWorkArea(Probe &probe, ZoomletSession &session) {
  const auto frame = StartFromStored(probe, session);
  ASSERT_TRUE(frame);
  // The click waits until zoomlet has seen the pointer arrive over it.
  const std::size_t before = SettledPaints(session, "zoomlet", 100);
  // Every pixel of the view answers: where the manager sized it, far into
  // it, at its lower left (the pattern over the upper right under cage).
  if (SizedByTheManager()) {
    probe.MoveTo(frame->x + 20, frame->y + frame->height - 20);
  } else {
    probe.MoveTo(frame->x + 60, frame->y + 60);
  }
  ASSERT_TRUE(PollUntil([&] { return session.Calls("WinBeginPaint", "zoomlet").size() > before; }));
  // Clicks a hand makes: a manager that sees the second press only a
  // moment after the first release may keep it (openbox does).
  for (int i = 0; i < 2; ++i) {
    if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(60));
    probe.Button(1, true);
    probe.Button(1, false);
  }
  EXPECT_EQ(session.StoredWithin(Kept(probe.Get(), kStoredIcon, *frame)), Kept(probe.Get(), kStoredIcon, *frame));
  const auto shown = WaitForIcon(probe);
  ASSERT_TRUE(shown);
  ExpectOneIconInTheWorkArea(probe, *shown);
  // And it answers a click where it shows.
  EXPECT_TRUE(MenuByAClick(probe, shown->icon, 1)) << "a click on the icon opened no menu";
  probe.Key(XK_Escape);
}

void AClickOnTheIconOpensItsMenu(Probe &probe, ZoomletSession &session) {
  const auto shown = StartAsIcon(probe, session, kStoredIcon);
  ASSERT_TRUE(shown);
  ExpectOneIconInTheWorkArea(probe, *shown);
  ASSERT_TRUE(MenuByAClick(probe, shown->icon, 1)) << "the menu takes the keyboard as it shows";
  probe.Key(XK_Escape);
  EXPECT_TRUE(PollUntil([&] { return !KeyboardHeld(probe); })) << "Escape closed the menu";
  EXPECT_EQ(session.Stored(), kStoredIcon);
}

// Shift+Escape, which the managers here leave free, but IceWM.
void TheKeyboardOpensTheIconsMenu(Probe &probe, ZoomletSession &session) {
  const auto shown = StartAsIcon(probe, session, kStoredIcon);
  ASSERT_TRUE(shown);
  // Not over it: the keys go where the focus is. Where the icon is the
  // manager's size, over it, as a user focuses it (spectrwm's focus
  // follows the pointer).
  if (SizedByTheManager()) {
    probe.MoveTo(shown->icon.x + 40, shown->icon.y + shown->icon.height - 40);
  } else {
    probe.MoveTo(900, 100);
  }
  bool menu = false;
  for (int i = 0; i < 5 && !menu; ++i) {
    probe.Chord(XK_Shift_L, XK_Escape);
    menu = PollUntil([&] { return KeyboardHeld(probe); }, 1000);
  }
  ASSERT_TRUE(menu) << "Shift+Escape opened no menu";
  ChooseFactor5(probe);
  const Record at5{1, 1, 200, 150, 5, 23, 23};
  EXPECT_EQ(session.StoredWithin(at5), at5);
}

void TheIconsMenuChangesTheFactorAndTheGrid(Probe &probe, ZoomletSession &session) {
  const auto shown = StartAsIcon(probe, session, kStoredIcon);
  ASSERT_TRUE(shown);
  ASSERT_TRUE(MenuByAClick(probe, shown->icon, 1));
  ChooseFactor5(probe);
  const Record at5{1, 1, 200, 150, 5, 23, 23};
  EXPECT_EQ(session.StoredWithin(at5), at5);
  ASSERT_TRUE(PollUntil([&] { return !KeyboardHeld(probe); })) << "the menu closed";
  ASSERT_TRUE(MenuByAClick(probe, shown->icon, 3));
  // Move, Close, Magnification, Crosshatch.
  const KeySym keys[] = {XK_Down, XK_Down, XK_Down, XK_Down, XK_Return};
  for (const KeySym key : keys) probe.Key(key);
  const Record noGrid{1, 0, 200, 150, 5, 23, 23};
  EXPECT_EQ(session.StoredWithin(noGrid), noGrid);
}

void TheIconsMenuRestores(Probe &probe, ZoomletSession &session) {
  const auto shown = StartAsIcon(probe, session, kStoredIcon);
  ASSERT_TRUE(shown);
  ASSERT_TRUE(MenuByAClick(probe, shown->icon, 1));
  probe.Key(XK_Return);  // Restore
  EXPECT_EQ(session.StoredWithin(kStored), kStored);
  // Under a tiling manager the frame is the tile the icon was: the title
  // gone tells it.
  const int width = SizedByTheManager() ? 0 : kFrameSide;
  if (SizedByTheManager()) {
    ASSERT_TRUE(PollUntil([&] { return FindWindows(probe, "Zoomlet").size() == 1; })) << "the icon's title stays";
  }
  const auto frame = WaitForWindow(probe, "Zoomlet", 3000, width);
  ASSERT_TRUE(frame) << "no frame " << kFrameSide << " wide";
  const auto now = Settled([&] { return FindWindow(probe, "Zoomlet", width); });
  ASSERT_TRUE(now);
  ExpectTheUsersSizeOrATile(probe, *now);
  if (!ManagerIn(kPlacesItself)) {
    EXPECT_EQ(now->x, kStored[2]) << "back at its place";
    EXPECT_EQ(now->y, kScreenH - kStored[3] - kFrameSide);
  }
  EXPECT_EQ(FindWindows(probe, "Zoomlet").size(), 1u) << "the icon's title went with it";
  const Spot aside = Aside(probe);
  probe.MoveTo(aside.x, aside.y);
  EXPECT_TRUE(PollUntil([&] { return ViewOff(probe, *now, aside.x, aside.y) == 0; }));
}

// The state the manager gives `w` in WM_STATE (NormalState, IconicState),
// or WithdrawnState where it gives none.
long WmState(Display *d, Window w) {
  const Atom wmState = XInternAtom(d, "WM_STATE", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char *data = nullptr;
  long state = WithdrawnState;
  if (XGetWindowProperty(d, w, wmState, 0, 2, False, wmState, &type, &format, &count, &after, &data) == Success &&
      type == wmState && format == 32 && count >= 1)
    state = reinterpret_cast<const long *>(data)[0];
  if (data) XFree(data);
  return state;
}

// As `xdotool windowminimize` asks and a taskbar's click undoes: the view
// hidden on the desktop's side only, and back, live, where it was. Hidden
// as the manager says (mutter keeps an iconified window mapped, under a
// window of its own, and does not draw it).
void TheManagersIconifyAndActivation(Probe &probe, ZoomletSession &session) {
  const auto frame = StartFromStored(probe, session);
  ASSERT_TRUE(frame);
  Display *d = probe.Get();
  const auto send = [&](const char *type, long l0, long l1) {
    AskTheManager(d, probe.Root(), frame->window, type, l0, l1);
  };
  send("WM_CHANGE_STATE", IconicState, 0);
  ASSERT_TRUE(PollUntil([&] { return WmState(d, frame->window) == IconicState; })) << "the view is iconified";
  // Time for a wrong record to come: nothing tells that none will.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(session.Stored(), kStored) << "still restored: nothing to record";
  send("_NET_ACTIVE_WINDOW", 2, CurrentTime);  // 2: from a pager or taskbar
  std::optional<Place> back;
  ASSERT_TRUE(PollUntil([&] {
    return WmState(d, frame->window) == NormalState && (back = FindWindow(probe, "Zoomlet")).has_value();
  })) << "the view is back";
  EXPECT_EQ(back->x, frame->x);
  EXPECT_EQ(back->y, frame->y);
  EXPECT_EQ(back->width, kFrameSide);
  probe.MoveTo(600, 300);
  EXPECT_TRUE(PollUntil([&] { return ViewOff(probe, *back, 600, 300) == 0; }));
  EXPECT_EQ(session.Stored(), kStored);
}

// Five starts, each ended with Alt+F4 as a user ends it: each opens where
// the first did, and the stored place stays as it was (or is where the
// manager put it, under one that places each window itself), so a
// manager's frame or border never creeps into it.
void FiveStartsOpenAtTheSamePlace(Probe &probe, ZoomletSession &session) {
  session.Store(kStored);
  std::optional<Place> first;
  for (int start = 1; start <= 5; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    const std::string name = "start" + std::to_string(start);
    session.Start(name);
    if (!WaitForWindow(probe, "Zoomlet")) FAIL() << NoFrame(probe, session);
    const auto at = Settled([&] { return FindWindow(probe, "Zoomlet"); });
    ASSERT_TRUE(at);
    if (!first) first = at;
    EXPECT_EQ(at->x, first->x);
    EXPECT_EQ(at->y, first->y);
    EXPECT_EQ(at->width, first->width);
    EXPECT_EQ(at->height, first->height);
    ExpectTheUsersSizeOrATile(probe, *at);
    // A click gives it the keyboard wherever the manager did not.
    Click(probe, at->x + 60, at->y + 60);
    EXPECT_TRUE(FocusComes(probe, at->window)) << "the click gives it the keyboard";
    probe.Chord(XK_Alt_L, XK_F4);
    ASSERT_EQ(session.Wait(name), 0) << session.Errors(name);
    ASSERT_EQ(session.Stored(), Kept(probe.Get(), kStored, *at));
  }
}

using Row = void (*)(Probe &, ZoomletSession &);
const std::map<std::string, Row> kRows = {
    {"OpensInsideTheWorkArea", OpensInsideTheWorkArea},
    {"TheViewIsExact", TheViewIsExact},
    {"ADragMovesItAndIsStored", ADragMovesItAndIsStored},
    {"AltF4EndsWithZeroAndKeepsTheSettings", AltF4EndsWithZeroAndKeepsTheSettings},
    {"TheManagersCloseEndsWithZeroAndKeepsTheSettings", TheManagersCloseEndsWithZeroAndKeepsTheSettings},
    {"DestroyedFromOutsideEndsAsACloseDoes", DestroyedFromOutsideEndsAsACloseDoes},
    {"ADoubleClickGivesTheIconInTheWorkArea", ADoubleClickGivesTheIconInTheWorkArea},
    {"AClickOnTheIconOpensItsMenu", AClickOnTheIconOpensItsMenu},
    {"TheKeyboardOpensTheIconsMenu", TheKeyboardOpensTheIconsMenu},
    {"TheIconsMenuChangesTheFactorAndTheGrid", TheIconsMenuChangesTheFactorAndTheGrid},
    {"TheIconsMenuRestores", TheIconsMenuRestores},
    {"TheManagersIconifyAndActivation", TheManagersIconifyAndActivation},
    {"FiveStartsOpenAtTheSamePlace", FiveStartsOpenAtTheSamePlace},
};

TEST_P(Desktop, Row) {
  ASSERT_NE(Manager(), std::string()) << "DESKTOP_WM names no manager";
  kRows.at(GetParam().name)(probe, session);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Desktop,
    ::testing::Values(RowName{"OpensInsideTheWorkArea"}, RowName{"TheViewIsExact"}, RowName{"ADragMovesItAndIsStored"},
                      RowName{"AltF4EndsWithZeroAndKeepsTheSettings"},
                      RowName{"TheManagersCloseEndsWithZeroAndKeepsTheSettings"},
                      RowName{"DestroyedFromOutsideEndsAsACloseDoes"}, RowName{"ADoubleClickGivesTheIconInTheWorkArea"},
                      RowName{"AClickOnTheIconOpensItsMenu"}, RowName{"TheKeyboardOpensTheIconsMenu"},
                      RowName{"TheIconsMenuChangesTheFactorAndTheGrid"}, RowName{"TheIconsMenuRestores"},
                      RowName{"TheManagersIconifyAndActivation"}, RowName{"FiveStartsOpenAtTheSamePlace"}));

}  // namespace
}  // namespace x11_test
