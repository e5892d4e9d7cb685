// SPDX-License-Identifier: MIT
// Top-level windows on the real screen: place, y-flip, damaged parts,
// stacking, hiding, exposures and what the window manager is told.
#include "support.h"

#include <X11/Xatom.h>

#include <memory_resource>
#include <string>
#include <tuple>

namespace pm::x11 {
namespace {

using x11_test::MakeDriver;
using x11_test::Pattern;
using x11_test::Probe;

// Every pixel of a 64 x 48 surface its own colour, counted y-up.
Pixel Picture(LONG x, LONG y) { return static_cast<Pixel>(0x400000 | x << 10 | y << 2); }

// Each pixel differs from the others, so a shifted, flipped or swapped copy shows up. Column and
// row sit in separate bits and can't run into each other: at most 63 << 10 = 0xFC00 and 47 << 2 =
// 0xBC.
Surface PictureSurface(std::pmr::memory_resource *memory) {
  Surface s(memory);
  s.Resize(64, 48);
  for (LONG y = 0; y < 48; ++y) {
    for (LONG x = 0; x < 64; ++x) s.Set(x, y, Picture(x, y));
  }
  return s;
}

// The first pixel where the screen at (left, top), X's terms, is not
// `expected`, or "" when all agree.
std::string Mismatch(const Probe &probe, int left, int top, const Surface &expected) {
  const auto seen = probe.Read(left, top, expected.Width(), expected.Height());
  for (int row = 0; row < expected.Height(); ++row) {
    for (int col = 0; col < expected.Width(); ++col) {
      // The probe's rows run down from the top while a surface counts y upwards, so for 48 rows,
      // row 0 is compared with y 47 and row 47 with y 0.
      const Pixel want = expected.At(col, expected.Height() - 1 - row);
      // at() makes a read that came back too short throw instead of reaching past its end.
      const Pixel got = seen.at(static_cast<std::size_t>(row * expected.Width() + col));
      if (want != got) {
        return "at column " + std::to_string(col) + " row " + std::to_string(row) +
               " from the top: " + std::to_string(got) + " instead of " + std::to_string(want);
      }
    }
  }
  return "";
}

// Makes the driver's requests land before the probe looks, and gives a
// window manager the moment it takes to answer them.
void Settle(X11Driver &driver) {
  // The one-pixel picture is thrown away. Reading the screen takes a reply from the server, which
  // handles one connection's requests in order, so what the driver sent before is done by then.
  // The probe is a separate connection and could otherwise look too early.
  x11_test::Collect(driver, 50);
  Surface scratch;
  driver.ReadScreen({0, 0, 1, 1}, scratch);
}

// The parameters: no MIT-SHM; the surface in the display's memory (shown
// in place where the server shares it) rather than on the heap (copied).
class X11Windows : public ::testing::TestWithParam<std::tuple<bool, bool>> {
 protected:
  // The pattern is up before a test makes its first window, so the pixels around and below that
  // window are known.
  X11Windows() : driver(MakeDriver(std::get<0>(GetParam()))) { probe.ShowPattern(); }
  std::pmr::memory_resource *Memory() {
    // The display's memory comes from the driver, so a surface using it has to be gone before the
    // driver is. Locals of a test body are: the fixture's members outlive them.
    return std::get<1>(GetParam()) ? driver->PixelMemory() : std::pmr::new_delete_resource();
  }
  Surface Filled(LONG width, LONG height, Pixel colour) {
    Surface s(Memory());
    s.Resize(width, height);
    s.Fill(colour);
    return s;
  }
  // Members are built in this order and destroyed in reverse, so the probe is there before the
  // driver and still there after it.
  Probe probe;
  std::unique_ptr<X11Driver> driver;
};

TEST_P(X11Windows, APresentedSurfaceShowsWhereTheRuntimePutItTopRowUp) {
  // The first parameter is true for a driver without MIT-SHM, hence the negation. This keeps the
  // "Shared" cases from quietly testing the plain path.
  EXPECT_EQ(driver->SharedMemory(), !std::get<0>(GetParam()));
  const Surface s = PictureSurface(Memory());
  driver->CreateTopLevel(1, {});
  // Left, bottom, right, top, with right and top exclusive: 164 - 100 = 64 columns and 248 - 200 =
  // 48 rows, the size of the picture.
  driver->ConfigureTopLevel(1, {100, 200, 164, 248}, true, {0, 0});
  driver->Present(1, s, s.Bounds());
  Settle(*driver);
  Surface seen;
  driver->ReadScreen({100, 200, 164, 248}, seen);
  // The platform's y = 248 is the top edge: 768 - 248 rows from X's top.
  EXPECT_EQ(Mismatch(probe, 100, 520, s), "");
  // A wrong size has to stop the test here, because the loop below asks for all 64 x 48 pixels.
  ASSERT_EQ(seen.Width(), 64);
  ASSERT_EQ(seen.Height(), 48);
  for (LONG y = 0; y < 48; ++y) {
    for (LONG x = 0; x < 64; ++x) ASSERT_EQ(seen.At(x, y), Picture(x, y)) << x << "," << y;
  }
}

TEST_P(X11Windows, OnlyTheDamagedPartIsSent) {
  Surface s = Filled(64, 48, 0x111111);
  driver->CreateTopLevel(1, {});
  driver->ConfigureTopLevel(1, {0, 0, 64, 48}, true, {0, 0});
  driver->Present(1, s, s.Bounds());
  // This copy holds what the screen should show. It keeps the first colour outside the damage
  // while s itself is drawn over everywhere.
  Surface expected = s;
  Settle(*driver);
  // This comes after one Present and before the pixels change again. Where the server shares the
  // surface's memory, it may read the first picture straight from the pixels about to be
  // overwritten.
  driver->WillDraw(1);
  // Columns 10 to 29 and y 5 to 19, which are rows 28 to 42 from the top. The two row ranges don't
  // overlap, so a rectangle sent without the y-flip would show as a mismatch.
  const RECTL damaged{10, 5, 30, 20};
  for (LONG y = 0; y < 48; ++y) {
    for (LONG x = 0; x < 64; ++x) {
      const bool inside = RectContains(damaged, {x, y});
      s.Set(x, y, inside ? Picture(x, y) : 0x222222);  // outside: drawn but not presented
      if (inside) expected.Set(x, y, Picture(x, y));
    }
  }
  driver->Present(1, s, damaged);
  Settle(*driver);
  EXPECT_EQ(Mismatch(probe, 0, 768 - 48, expected), "");
}

TEST_P(X11Windows, AHiddenWindowShowsTheScreenBelowAndItsPictureComesBack) {
  const Surface s = PictureSurface(Memory());
  driver->CreateTopLevel(1, {});
  driver->ConfigureTopLevel(1, {300, 300, 364, 348}, true, {0, 0});
  driver->Present(1, s, s.Bounds());
  driver->ConfigureTopLevel(1, {300, 300, 364, 348}, false, {0, 0});
  Settle(*driver);
  // Opposite corners of the hidden window. Its y 300 to 347 are X's rows 420 to 467, and its
  // columns are 300 to 363, so these are its top left and bottom right pixels.
  EXPECT_EQ(probe.At(300, 768 - 348), Pattern(300, 768 - 348));
  EXPECT_EQ(probe.At(363, 767 - 300), Pattern(363, 767 - 300));
  driver->ConfigureTopLevel(1, {300, 300, 364, 348}, true, {0, 0});
  Settle(*driver);  // the exposure, answered from the kept picture
  EXPECT_EQ(Mismatch(probe, 300, 768 - 348, s), "");
}

TEST_P(X11Windows, ExposedPartsArePaintedAgainFromTheLastPicture) {
  const Surface s = PictureSurface(Memory());
  driver->CreateTopLevel(1, {});
  driver->ConfigureTopLevel(1, {500, 100, 564, 148}, true, {0, 0});
  driver->Present(1, s, s.Bounds());
  Settle(*driver);
  // The cover lies wholly inside the window: columns 520 to 549 of 500 to 563, X's rows 628 to 657
  // of 620 to 667. Only a part is exposed when it goes, and the rest must stay as it was.
  const Window cover = probe.MakeWindow(520, 768 - 140, 30, 30, 0x00FF00);
  // Shows that the cover really is on top. Were it below, destroying it would expose nothing and
  // the last check would pass for the wrong reason.
  EXPECT_EQ(probe.At(530, 768 - 130), 0x00FF00u);
  XDestroyWindow(probe.Get(), cover);
  // The server must have destroyed the cover before the driver collects its events, or the
  // exposure might not be among them.
  XSync(probe.Get(), False);
  Settle(*driver);
  EXPECT_EQ(Mismatch(probe, 500, 768 - 148, s), "");
}

// Four runs, each with a name of its own as GoogleTest requires: (false, false) becomes
// SharedCopied and (true, true) becomes PlainInPlace.
INSTANTIATE_TEST_SUITE_P(SharedAndPlain, X11Windows,
                         ::testing::Combine(::testing::Values(false, true), ::testing::Values(false, true)),
                         [](const auto &p) {
                           return std::string(std::get<0>(p.param) ? "Plain" : "Shared") +
                                  (std::get<1>(p.param) ? "InPlace" : "Copied");
                         });

TEST(X11Stacking, WindowsStackAsTheRuntimeSays) {
  Probe probe;
  auto driver = MakeDriver();
  const Surface red(200, 200, 0xFF0000);
  const Surface blue(200, 200, 0x0000FF);
  driver->CreateTopLevel(1, {});
  driver->CreateTopLevel(2, {});
  driver->ConfigureTopLevel(1, {100, 100, 300, 300}, true, {0, 0});
  driver->ConfigureTopLevel(2, {200, 200, 400, 400}, true, {0, 0});
  driver->Present(1, red, red.Bounds());
  driver->Present(2, blue, blue.Bounds());
  struct Step {
    SurfaceId id;
    SurfaceId below;
    Pixel overlap;  // the colour where the two meet
  };
  // The second number is the window to lie directly beneath the first, and 0 means none, which
  // sends the first to the bottom: {2, 0} leaves red window 1 on top. The expected colour
  // alternates, so from the second step on, a restack that did nothing would fail.
  const Step steps[] = {{1, 2, 0xFF0000}, {2, 1, 0x0000FF}, {2, 0, 0xFF0000}, {1, 0, 0x0000FF}};
  for (const Step &step : steps) {
    driver->RestackTopLevel(step.id, step.below);
    Settle(*driver);
    // The windows share x and y 200 to 299, so (250, 250) is inside both and has the upper one's
    // colour.
    EXPECT_EQ(probe.At(250, 768 - 250), step.overlap) << "after stacking " << step.id << " on " << step.below;
    const auto order = probe.Stacking();
    // A window manager may have put the window inside a frame of its own. The stacking list is
    // therefore searched for the ancestor directly under the root, not for the driver's window.
    const auto find = [&](SurfaceId id) {
      return std::find(order.begin(), order.end(), probe.TopAncestor(driver->NativeWindow(id)));
    };
    // The list runs from bottom to top. Red on top means window 1 is the upper one and window 2
    // the lower, and blue means the reverse.
    const auto lower = find(step.overlap == 0xFF0000 ? 2 : 1);
    const auto upper = find(step.overlap == 0xFF0000 ? 1 : 2);
    EXPECT_LT(lower, upper);
    // If the upper window were missing, its iterator would be end() and the comparison above would
    // still hold. A missing lower window already fails there.
    EXPECT_NE(upper, order.end());
  }
}

// What the window manager reads off a window.
struct Properties {
  Display *d;
  Window w;

  // Takes a property of any type and gives one element per item. A missing property and one
  // without items both come back as an empty list. The limit of 1024 counts 32-bit units, so at
  // most 4096 bytes are read.
  std::vector<unsigned long> Get(const char *name) const {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    std::vector<unsigned long> out;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1024, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
      if (format == 32) {
        // Xlib hands 32-bit items over as longs, sign-extended.
        const auto *longs = reinterpret_cast<const unsigned long *>(data);
        // Where long has 64 bits, 0xFF112233 arrives as 0xFFFFFFFFFF112233. The mask brings back
        // the 32 bits that were stored.
        for (unsigned long i = 0; i < count; ++i) out.push_back(longs[i] & 0xFFFFFFFFul);
      } else {
        // For 8-bit properties each byte becomes one element, zero bytes included.
        out.assign(data, data + count);
      }
      XFree(data);
    }
    return out;
  }
  // Built from the counted bytes, not up to the first NUL, so a property holding several
  // NUL-terminated strings comes back whole.
  std::string Text(const char *name) const {
    const auto bytes = Get(name);
    return std::string(bytes.begin(), bytes.end());
  }
  // Looks through the whole list, so the order of the atoms doesn't matter. Atoms are numbered per
  // server, not per connection, so the probe's number for a name equals the driver's.
  bool Has(const char *name, const char *atom) const {
    for (unsigned long a : Get(name)) {
      if (a == XInternAtom(d, atom, False)) return true;
    }
    return false;
  }
};

TEST(X11Windows, TheWindowManagerLearnsKindTitleAndTaskbarEntry) {
  Probe probe;
  auto driver = MakeDriver();
  // Window 1 has to exist first, because the "About" case names it as its owner.
  driver->CreateTopLevel(1, {TopLevelKind::Frame, "Zoomlet", 0, true});
  struct Case {
    TopLevelInfo info;
    const char *type;
    bool skipTaskbar;
    bool overrideRedirect;
  };
  // The last field of the info asks for a taskbar entry, so skipTaskbar is its opposite in each
  // row. The first title has a letter that takes two bytes in UTF-8, which shows that titles
  // arrive byte for byte.
  const std::vector<Case> cases = {
      {{TopLevelKind::Frame, "Zoom \xc3\xa9", 0, true}, "_NET_WM_WINDOW_TYPE_NORMAL", false, false},
      {{TopLevelKind::Frame, "Hidden", 0, false}, "_NET_WM_WINDOW_TYPE_NORMAL", true, false},
      {{TopLevelKind::Icon, "Icon", 0, false}, "_NET_WM_WINDOW_TYPE_UTILITY", true, true},
      {{TopLevelKind::Menu, "", 0, false}, "_NET_WM_WINDOW_TYPE_POPUP_MENU", true, true},
      {{TopLevelKind::MessageBox, "About", 1, false}, "_NET_WM_WINDOW_TYPE_DIALOG", true, false},
  };
  SurfaceId id = 10;
  for (const Case &c : cases) {
    // The id is raised before use, so the cases get 11 to 15.
    driver->CreateTopLevel(++id, c.info);
    Settle(*driver);
    const Properties p{probe.Get(), driver->NativeWindow(id)};
    SCOPED_TRACE(c.info.title);
    // The length is given because a plain literal would end at its first NUL: 7 letters and a NUL,
    // twice, make 16.
    EXPECT_EQ(p.Text("WM_CLASS"), std::string("zoomlet\0Zoomlet\0", 16));
    EXPECT_EQ(p.Text("_NET_WM_NAME"), c.info.title);
    EXPECT_TRUE(p.Has("_NET_WM_WINDOW_TYPE", c.type));
    EXPECT_EQ(p.Has("_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"), c.skipTaskbar);
    EXPECT_TRUE(p.Has("WM_PROTOCOLS", "WM_DELETE_WINDOW"));
    EXPECT_TRUE(p.Has("WM_PROTOCOLS", "_NET_WM_PING"));
    // The driver runs inside the test's own process, so the pid is the test's. A pid only means
    // something together with the host it belongs to, which is why the machine name is checked
    // too.
    EXPECT_EQ(p.Get("_NET_WM_PID"), std::vector<unsigned long>{static_cast<unsigned long>(getpid())});
    std::array<char, 256> host{};
    // The last byte is held back and stays zero, so the name is terminated even if it had to be
    // cut.
    gethostname(host.data(), host.size() - 1);
    EXPECT_EQ(p.Text("WM_CLIENT_MACHINE"), std::string(host.data()));
    EXPECT_EQ(p.Text("WM_ICON_NAME"), c.info.title);
    EXPECT_EQ(p.Text("_NET_WM_ICON_NAME"), c.info.title);
    const auto motif = p.Get("_MOTIF_WM_HINTS");
    // Stops here unless all five items came, since two of them are indexed below.
    ASSERT_EQ(motif.size(), 5u);
    EXPECT_EQ(motif[0] & 2, 2u);  // decorations given...
    EXPECT_EQ(motif[2], 0u);      // ...and there are none
    XWindowAttributes attrs{};
    XGetWindowAttributes(probe.Get(), p.w, &attrs);
    EXPECT_EQ(attrs.override_redirect != 0, c.overrideRedirect);
    Window owner = 0;
    const bool transient = XGetTransientForHint(probe.Get(), p.w, &owner) != 0;
    EXPECT_EQ(transient, c.info.owner != 0);
    if (transient) {
      EXPECT_EQ(owner, driver->NativeWindow(c.info.owner));
    }
  }
  // A title or a task-list entry changes later too.
  driver->DescribeTopLevel(12, {TopLevelKind::Frame, "Renamed", 0, true});
  Settle(*driver);
  const Properties p{probe.Get(), driver->NativeWindow(12)};
  EXPECT_EQ(p.Text("_NET_WM_NAME"), "Renamed");
  EXPECT_FALSE(p.Has("_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"));
}

TEST(X11Windows, TheIconIsOfferedToTheDesktopTopRowFirst) {
  Probe probe;
  auto driver = MakeDriver();
  driver->CreateTopLevel(1, {});
  // Three wide and two high, so swapping width and height, or the rows, changes the result.
  Surface icon(3, 2);
  icon.Set(0, 1, 0x112233);  // the top row
  icon.Set(1, 1, 0x445566);
  icon.Set(2, 1, 0x778899);
  icon.Set(0, 0, 0xAABBCC);
  icon.Set(1, 0, 0xDDEEFF);
  icon.Set(2, 0, 0x000000);
  driver->SetTopLevelIcon(1, icon);
  Settle(*driver);
  const Properties p{probe.Get(), driver->NativeWindow(1)};
  // Width and height come first, then the rows from the top, each pixel with alpha 0xFF. Even the
  // black pixel must become 0xFF000000, as alpha 0 would make it transparent.
  const std::vector<unsigned long> expected = {3,          2,          0xFF112233, 0xFF445566,
                                               0xFF778899, 0xFFAABBCC, 0xFFDDEEFF, 0xFF000000};
  EXPECT_EQ(p.Get("_NET_WM_ICON"), expected);
  // An empty surface withdraws the icon.
  driver->SetTopLevelIcon(1, Surface());
  Settle(*driver);
  EXPECT_EQ(p.Get("_NET_WM_ICON"), std::vector<unsigned long>{});
}

// Xft.dpi in the server's resource database, as a desktop sets it for a
// HiDPI screen, makes the shell's own windows twice the size.
TEST(X11Windows, TheScaleFollowsXftDpi) {
  Probe probe;
  Display *d = probe.Get();
  // The property sits on the root and is shared by the server's clients. The sync makes sure it is
  // in place before the next driver connects.
  const auto setResources = [&](const std::string &text) {
    XChangeProperty(d, probe.Root(), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(text.data()), static_cast<int>(text.size()));
    XSync(d, False);
  };
  // 96 dpi counts as scale 1, so 192 / 96 gives 2.
  const std::pair<std::string, int> cases[] = {{"Xft.dpi:\t96\n", 1}, {"Xft.dpi:\t192\n", 2}};
  for (const auto &[text, scale] : cases) {
    setResources(text);
    EXPECT_EQ(MakeDriver()->UiScale(), scale) << text;
  }
  // Also clears up: a value left on the root would set the scale for drivers made by later tests
  // on this server.
  XDeleteProperty(d, probe.Root(), XA_RESOURCE_MANAGER);
  XSync(d, False);
  EXPECT_EQ(MakeDriver()->UiScale(), 1) << "no resources";
}

// A window manager's ping comes back to the root from the event loop, as
// the protocol asks, so the manager never takes Zoomlet for hung.
TEST(X11Windows, APingIsAnswered) {
  Probe probe;
  auto driver = MakeDriver();
  driver->CreateTopLevel(1, {TopLevelKind::Frame, "Zoomlet", 0, true});
  driver->ConfigureTopLevel(1, {100, 100, 200, 200}, true, {0, 0});
  Settle(*driver);
  Display *d = probe.Get();
  // The answer is sent to the root under the substructure masks, so the probe must have selected
  // this before the ping goes out or it would miss it.
  XSelectInput(d, probe.Root(), SubstructureNotifyMask);
  const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(d, "_NET_WM_PING", False);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = driver->NativeWindow(1);
  e.xclient.message_type = protocols;
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(ping);
  e.xclient.data.l[1] = 4242;  // the timestamp, echoed
  e.xclient.data.l[2] = static_cast<long>(driver->NativeWindow(1));
  // With an empty event mask the server hands the event to the client that created the window,
  // here the driver.
  XSendEvent(d, driver->NativeWindow(1), False, NoEventMask, &e);
  XSync(d, False);
  bool answered = false;
  ASSERT_TRUE(x11_test::WaitUntil(*driver, [&] {
    // The selected mask also brings news of windows being mapped or moved, so the queue is emptied
    // and searched. XPending is asked first because XNextEvent blocks on an empty queue.
    while (XPending(d) > 0) {
      XEvent got{};
      XNextEvent(d, &got);
      // The answer is the ping itself with only the window changed to the root. The timestamp and
      // the window in the data must come back untouched, as they tell the manager which ping was
      // answered.
      if (got.type == ClientMessage && got.xclient.window == probe.Root() &&
          static_cast<Atom>(got.xclient.data.l[0]) == ping && got.xclient.data.l[1] == 4242 &&
          static_cast<Window>(got.xclient.data.l[2]) == driver->NativeWindow(1))
        answered = true;
    }
    return answered;
  })) << "no answer at the root";
}

}  // namespace
}  // namespace pm::x11
