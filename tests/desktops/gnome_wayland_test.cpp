// SPDX-License-Identifier: MIT
// The real Zoomlet on GNOME's Wayland desktop (gnome_wayland.sh: headless
// mutter with its rootless Xwayland, PipeWire and the ScreenCast portal),
// run as the session's user. A native Wayland window (wl_pattern) fills the
// monitor with the pattern, and an X window of a colour of its own lies
// over it: through the portal's stream the view shows both exactly and
// follows the pointer over both. The pointer and the dialog's buttons are
// worked as a person works them, through mutter's RemoteDesktop interface
// (remote_input), since XTest moves only X's idea of the pointer.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "zoomlet_x11.h"

namespace x11_test {
namespace {

constexpr Place kXWindow{900, 100, 200, 150};
constexpr pm::Pixel kXColour = 0x336699;
// Where GNOME's "Screen Share" dialog puts, centred on the 1280 x 800
// monitor, its one monitor's row and its buttons.
constexpr int kRowX = 640, kRowY = 425;
constexpr int kShareX = 852, kShareY = 272;
constexpr int kCancelX = 430, kCancelY = 272;
const char *const kXOnly =
    "zoomlet: XWayland: only X windows can be magnified; Wayland windows and the desktop show black (";

bool InX(int x, int y) {
  return x >= kXWindow.x && x < kXWindow.x + kXWindow.width && y >= kXWindow.y && y < kXWindow.y + kXWindow.height;
}

// The screen as the compositor shows it: the X window over the pattern.
pm::Pixel Screen(int x, int y) { return InX(x, y) ? kXColour : Pattern(x, y); }
// What X alone can show: its own window, black elsewhere.
pm::Pixel XOnly(int x, int y) { return InX(x, y) ? kXColour : 0; }

bool Act(const std::vector<std::string> &steps) {
  std::string command = REMOTE_INPUT;
  for (const std::string &s : steps) command += " " + s;
  return std::system(command.c_str()) == 0;
}

std::string At(int x, int y) { return "to:" + std::to_string(x) + "," + std::to_string(y); }

// The profile's text, where the platform keeps its restore token.
std::string Profile(const ZoomletSession &session) {
  std::ifstream in(session.Folder() / "os2.ini");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Token(const ZoomletSession &session) {
  const std::string text = Profile(session);
  const auto at = text.find("[PM_ScreenCast]\nRestoreToken=");
  if (at == std::string::npos) return {};
  const auto from = text.find('=', at) + 1;
  return text.substr(from, text.find('\n', from) - from);
}

class GnomeWayland : public ::testing::Test {
 protected:
  void SetUp() override {
    m_x = probe.MakeWindow(kXWindow.x, kXWindow.y, kXWindow.width, kXWindow.height, kXColour);
    // Zoomlet's frame in the lower-left corner, clear of the blocks below.
    session.Store({0, 1, 7, 7, 7, 16, 16});
  }
  void TearDown() override {
    XDestroyWindow(probe.Get(), m_x);
    XSync(probe.Get(), False);
  }

  // The view's mismatches with `picture` for the block at (x, y), polled
  // until there are none or `ms` pass.
  int Mismatches(const Place &frame, int x, int y, const ScreenPicture &picture, int ms = 3000) {
    const Place client = ClientOf(frame);
    int bad = -1;
    PollUntil(
        [&] {
          const auto shown = ReadWindow(probe.Get(), frame.window, 4, 4, client.width, client.height);
          bad = ViewMismatches(shown, client.width, client.height, x, y, true, 7, 16, 16, picture);
          return bad == 0;
        },
        ms);
    return bad;
  }

  Probe probe;
  ZoomletSession session;
  Window m_x = 0;
};

// Wake-ups of every thread of `pid` so far.
long WakeUps(pid_t pid) {
  long total = 0;
  for (const auto &task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
        total += std::stol(line.substr(line.find(':') + 1));
      }
    }
  }
  return total;
}

TEST_F(GnomeWayland, TheWholeScreenOnceAllowedAndNoDialogAgain) {
  ASSERT_TRUE(Act({At(400, 300)}));
  session.Start("first");
  const auto frame = WaitForWindow(probe, "Zoomlet");
  ASSERT_TRUE(frame) << session.Errors("first");
  // The dialog, "Remember this selection" ticked: the monitor, then Share.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ASSERT_TRUE(Act({At(kRowX, kRowY), "wait:200", "click", "wait:300", At(kShareX, kShareY), "wait:200", "click"}));

  // Native and X windows alike. (Mutter casts a shadow around the X
  // window, which the view shows too: a block across its edge is not the
  // pattern and the colour alone.)
  const struct {
    const char *where;
    int x, y;
  } kBlocks[] = {
      {"over the native window", 400, 300},
      {"over the native window, further", 640, 520},
      {"over the X window", 1000, 170},
      {"back over the native window", 300, 200},
  };
  for (const auto &block : kBlocks) {
    SCOPED_TRACE(std::string(block.where) + ", pointer at " + std::to_string(block.x) + "," + std::to_string(block.y));
    ASSERT_TRUE(Act({At(block.x, block.y)}));
    EXPECT_EQ(Mismatches(*frame, block.x, block.y, Screen, 5000), 0) << session.Errors("first");
  }
  EXPECT_EQ(session.Errors("first").find(kXOnly), std::string::npos) << session.Errors("first");

  // At rest: the stream sends nothing while nothing moves.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  const pid_t pid = session.Pid("first");
  const long before = WakeUps(pid);
  std::this_thread::sleep_for(std::chrono::seconds(5));
  const long perSecond = (WakeUps(pid) - before) / 5;
  EXPECT_LE(perSecond, 10) << "wake-ups a second at rest";
  RecordProperty("WakeUpsASecondAtRest", std::to_string(perSecond));
  std::fprintf(stderr, "zoomlet at rest: %ld wake-ups a second\n", perSecond);

  session.Kill("first");
  const std::string first = Token(session);
  ASSERT_FALSE(first.empty()) << Profile(session);

  // The second start asks nobody: the view is live without a click.
  ASSERT_TRUE(Act({At(640, 520)}));
  session.Start("second");
  const auto again = WaitForWindow(probe, "Zoomlet");
  ASSERT_TRUE(again) << session.Errors("second");
  EXPECT_EQ(Mismatches(*again, 640, 520, Screen, 5000), 0) << session.Errors("second");
  session.Kill("second");
  // The token the portal handed back is kept (xdg-desktop-portal 1.16
  // hands back the same one).
  EXPECT_FALSE(Token(session).empty()) << Profile(session);

  // A token the portal does not know (revoked, or another desktop's): the
  // dialog again, and the new token replaces it.
  const std::string stale = "7374616c652d746f6b656e";  // "stale-token"
  ASSERT_EQ(test_support::RunPmini(ZOOMLET_PMINI, session.Folder() / "os2.ini",
                                   {"set", "PM_ScreenCast", "RestoreToken", stale})
                .first,
            0);
  ASSERT_TRUE(Act({At(400, 300)}));
  session.Start("stale");
  const auto asked = WaitForWindow(probe, "Zoomlet");
  ASSERT_TRUE(asked) << session.Errors("stale");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ASSERT_TRUE(Act({At(kRowX, kRowY), "wait:200", "click", "wait:300", At(kShareX, kShareY), "wait:200", "click"}));
  ASSERT_TRUE(Act({At(400, 300)}));
  EXPECT_EQ(Mismatches(*asked, 400, 300, Screen, 5000), 0) << session.Errors("stale");
  session.Kill("stale");
  EXPECT_FALSE(Token(session).empty()) << Profile(session);
  EXPECT_NE(Token(session), stale) << Profile(session);
}

TEST_F(GnomeWayland, CancelGivesTheXWindowsOnlyAndTheLine) {
  ASSERT_TRUE(Act({At(1000, 170)}));
  session.Start("cancelled");
  const auto frame = WaitForWindow(probe, "Zoomlet");
  ASSERT_TRUE(frame) << session.Errors("cancelled");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ASSERT_TRUE(Act({At(kCancelX, kCancelY), "wait:200", "click"}));
  ASSERT_TRUE(PollUntil([&] { return session.Errors("cancelled").find(kXOnly) != std::string::npos; }, 5000))
      << session.Errors("cancelled");
  EXPECT_NE(session.Errors("cancelled").find("the screen cast was not allowed: start Zoomlet again"), std::string::npos)
      << session.Errors("cancelled");
  // X's own window, and black over the native one.
  ASSERT_TRUE(Act({At(1000, 170)}));
  EXPECT_EQ(Mismatches(*frame, 1000, 170, XOnly, 5000), 0);
  // A block across its lower-right corner: black past it, where the
  // native window is.
  ASSERT_TRUE(Act({At(1090, 240)}));
  EXPECT_EQ(Mismatches(*frame, 1090, 240, XOnly, 5000), 0);
  session.Kill("cancelled");
  EXPECT_EQ(Token(session), "") << Profile(session);
}

// An X window of another client, override-redirect, filled with the
// pattern of the root's pixels it covers.
Window MakeRootPatternWindow(Display *d, Window root, const Place &at) {
  const int depth = XDefaultDepth(d, 0);
  XImage *image = XCreateImage(d, XDefaultVisual(d, 0), static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                               static_cast<unsigned>(at.width), static_cast<unsigned>(at.height), 32, 0);
  std::vector<char> data(static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(at.height));
  image->data = data.data();
  for (int y = 0; y < at.height; ++y) {
    for (int x = 0; x < at.width; ++x) XPutPixel(image, x, y, Pattern(at.x + x, at.y + y));
  }
  const Pixmap pixmap = XCreatePixmap(d, root, static_cast<unsigned>(at.width), static_cast<unsigned>(at.height),
                                      static_cast<unsigned>(depth));
  const GC gc = XCreateGC(d, pixmap, 0, nullptr);
  XPutImage(d, pixmap, gc, image, 0, 0, 0, 0, static_cast<unsigned>(at.width), static_cast<unsigned>(at.height));
  image->data = nullptr;
  XDestroyImage(image);
  XFreeGC(d, gc);
  XSetWindowAttributes attrs{};
  attrs.override_redirect = True;
  attrs.background_pixmap = pixmap;
  const Window w = XCreateWindow(d, root, at.x, at.y, static_cast<unsigned>(at.width), static_cast<unsigned>(at.height),
                                 0, CopyFromParent, InputOutput, nullptr, CWOverrideRedirect | CWBackPixmap, &attrs);
  XFreePixmap(d, pixmap);
  XMapRaised(d, w);
  XSync(d, False);
  return w;
}

// Two monitors side by side (gnome_wayland.sh's fixture desktop_gnome2:
// 1280 x 800, then 1024 x 768 to its right): one stream each, each where X
// has its monitor. An X window across the two shows the root's pattern,
// so a block across the monitors' edge comes from both streams.
TEST(GnomeWaylandTwoMonitors, EachMonitorsStreamIsWhereXHasIt) {
  Probe probe;
  const Window across = MakeRootPatternWindow(probe.Get(), probe.Root(), {1200, 100, 200, 200});
  ZoomletSession session;
  session.Store({0, 1, 7, 7, 7, 16, 16});
  ASSERT_TRUE(Act({At(400, 300)}));
  session.Start("two");
  const auto frame = WaitForWindow(probe, "Zoomlet");
  ASSERT_TRUE(frame) << session.Errors("two");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  // Both monitors' rows, then Share.
  ASSERT_TRUE(Act({At(kRowX, kRowY), "wait:200", "click", "wait:200", At(kRowX, kRowY + 55), "wait:200", "click",
                   "wait:300", At(kShareX, kShareY), "wait:200", "click"}));
  const auto pattern = [](int x, int y) { return Pattern(x, y); };
  const struct {
    const char *where;
    int x, y;
  } kBlocks[] = {
      {"on the first monitor", 400, 300},
      {"across the monitors' edge", 1272, 150},
      {"on the second monitor", 1350, 250},
  };
  for (const auto &block : kBlocks) {
    SCOPED_TRACE(std::string(block.where) + ", pointer at " + std::to_string(block.x) + "," + std::to_string(block.y));
    ASSERT_TRUE(Act({At(block.x, block.y)}));
    const Place client = ClientOf(*frame);
    int bad = -1;
    EXPECT_TRUE(PollUntil(
        [&] {
          const auto shown = ReadWindow(probe.Get(), frame->window, 4, 4, client.width, client.height);
          bad = ViewMismatches(shown, client.width, client.height, block.x, block.y, true, 7, 16, 16, pattern);
          return bad == 0;
        },
        5000))
        << bad << " pixels differ; " << session.Errors("two");
  }
  // From the streams throughout: X's own windows never stood in.
  EXPECT_EQ(session.Errors("two").find(kXOnly), std::string::npos) << session.Errors("two");
  session.Kill("two");
  XDestroyWindow(probe.Get(), across);
  XSync(probe.Get(), False);
}

}  // namespace
}  // namespace x11_test
