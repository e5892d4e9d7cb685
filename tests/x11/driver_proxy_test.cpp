// SPDX-License-Identifier: MIT
// The driver itself through the test proxy (proxy/), where a rule of the
// driver shows only on a server that lacks something or says something
// wrong: how often the pointer is asked without raw motion, reads that
// stay plain once the server refused a shared one, and a property whose
// told length runs past the words its answer carries.
#include "support.h"

#include <X11/Xatom.h>

#include <chrono>

#include "XProxy.h"

namespace pm::x11 {
namespace {

using namespace x11_proxy;
using x11_test::kScreenH;
using x11_test::kScreenW;
using x11_test::Pattern;
using x11_test::Probe;

constexpr std::uint8_t kBadMatch = 8;
const RequestKind kGetProperty{"", 20};
constexpr std::size_t kValueLength = 16;  // GetProperty's reply: the value's length, in its format's units

std::unique_ptr<X11Driver> Through(const XProxy &proxy, std::uint64_t fallbackMs = 250) {
  X11Config config;
  config.display = proxy.Display();
  config.pointerFallbackMs = fallbackMs;
  return std::make_unique<X11Driver>(config);
}

std::uint64_t Elapsed(std::chrono::steady_clock::time_point since) {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
}

// Without raw motion, a query every 50 ms is all that follows the pointer
// off our windows; with it, one check for warps 250 ms after the last.
// Timed, since the cadence is what is tested: a still pointer, 600 ms.
TEST(X11DriverThroughProxy, WithoutRawMotionThePointerIsAskedEvery50Ms) {
  const struct {
    const char *what;
    Alterations alterations;
    bool raw;
    std::uint64_t fewest, most;
  } cases[] = {
      {"raw motion", {}, true, 1, 3},
      {"no XInput: the server times the queries", {.replies = {Lacking("XInputExtension")}}, false, 8, 13},
      {"no XInput nor SYNC: the driver times them",
       {.replies = {Lacking("XInputExtension"), Lacking("SYNC")}},
       false,
       8,
       13},
  };
  Probe probe;
  probe.MoveTo(500, 400);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    XProxy proxy(std::getenv("DISPLAY"), c.alterations);
    const auto driver = Through(proxy);
    ASSERT_EQ(driver->RawMotionAvailable(), c.raw);
    while (driver->PollEvent()) {}
    const std::uint64_t before = driver->PointerQueries();
    const auto start = std::chrono::steady_clock::now();
    while (Elapsed(start) < 600) driver->WaitEvent(600 - Elapsed(start));
    const std::uint64_t queries = driver->PointerQueries() - before;
    EXPECT_GE(queries, c.fewest);
    EXPECT_LE(queries, c.most);
  }
}

// The block's pixels as the pattern has them, and black beyond the screen.
int Wrong(const Surface &out, const RECTL &r) {
  int wrong = 0;
  for (LONG y = 0; y < out.Height(); ++y) {
    for (LONG x = 0; x < out.Width(); ++x) {
      const LONG sx = r.xLeft + x, sy = r.yBottom + y;
      const bool on = sx >= 0 && sx < kScreenW && sy >= 0 && sy < kScreenH;
      if (out.At(x, y) != (on ? Pattern(sx, kScreenH - 1 - sy) : 0)) ++wrong;
    }
  }
  return wrong;
}

// A server that refused a shared-memory read will refuse the next: from
// then on the driver reads plainly, asking no more shared reads, and shows
// the screen exactly, into either kind of surface, past an edge or not.
TEST(X11DriverThroughProxy, AfterARefusedSharedReadEveryReadIsPlain) {
  Probe probe;
  probe.ShowPattern();
  const RECTL blocks[] = {{10, 20, 26, 36}, {300, 200, 400, 300}, {1000, 750, 1040, 790}, {-8, -8, 8, 8}};
  // The first read refused into a surface on the heap, or into one in the
  // display's memory, which the server writes in place.
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "refused in place" : "refused through the image");
    XProxy proxy(std::getenv("DISPLAY"), {.replies = {{kShmGetImage, ErrorInstead(kBadMatch)}}});
    const auto driver = Through(proxy);
    ASSERT_TRUE(driver->SharedMemory()) << "the server has MIT-SHM";
    Surface heap;
    Surface shown(driver->PixelMemory());
    driver->ReadScreen(blocks[0], inPlace ? shown : heap);
    EXPECT_EQ(Wrong(inPlace ? shown : heap, blocks[0]), 0);
    EXPECT_EQ(proxy.Altered(), 1) << "the refusal came";
    EXPECT_FALSE(driver->SharedMemory());
    for (int round = 0; round < 3; ++round) {
      for (const RECTL &r : blocks) {
        for (Surface *out : {&heap, &shown}) {
          driver->ReadScreen(r, *out);
          EXPECT_EQ(Wrong(*out, r), 0) << r.xLeft << "," << r.yBottom;
        }
      }
      probe.MoveTo(100 + 40 * round, 100);  // a pointer query may carry a read ahead
      driver->WaitEvent(50);
    }
    EXPECT_EQ(proxy.Altered(), 1) << "a shared read was asked for again";
  }
}

// The root's properties a test sets, deleted again: the server is shared.
class RootProperties {
 public:
  explicit RootProperties(Probe &probe) : m_probe(probe) {}
  ~RootProperties() {
    for (const Atom a : m_set) XDeleteProperty(m_probe.Get(), m_probe.Root(), a);
    if (m_window) XDestroyWindow(m_probe.Get(), m_window);
    XSync(m_probe.Get(), False);
  }
  RootProperties(const RootProperties &) = delete;
  RootProperties &operator=(const RootProperties &) = delete;

  void SetText(const char *name, const std::string &text) {
    const Atom a = XInternAtom(m_probe.Get(), name, False);
    XChangeProperty(m_probe.Get(), m_probe.Root(), a, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(text.data()), static_cast<int>(text.size()));
    m_set.push_back(a);
    XSync(m_probe.Get(), False);
  }
  void SetCardinals(Window w, const char *name, std::vector<long> values) {
    const Atom a = XInternAtom(m_probe.Get(), name, False);
    XChangeProperty(m_probe.Get(), w, a, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(values.data()), static_cast<int>(values.size()));
    if (w == m_probe.Root()) m_set.push_back(a);
    XSync(m_probe.Get(), False);
  }
  // A panel's window (unmapped: only its strut counts).
  Window Panel() {
    m_window = XCreateSimpleWindow(m_probe.Get(), m_probe.Root(), 0, 738, 1024, 30, 0, 0, 0);
    return m_window;
  }

 private:
  Probe &m_probe;
  std::vector<Atom> m_set;
  Window m_window = 0;
};

// Every GetProperty reply says its value is 1000 words long while it
// carries the few it has: the work area of the current desktop (the
// second) is read from those alone, as if nothing lied, and the resources,
// a text that cannot be cut to its words, are not used: the menus keep
// their usual size (a read past the words is what the sanitizer build catches).
TEST(X11DriverThroughProxy, APropertysToldLengthPastItsWordsIsCutToThem) {
  Probe probe;
  RootProperties properties(probe);
  properties.SetCardinals(probe.Root(), "_NET_WORKAREA", {0, 0, 1024, 768, 0, 20, 1024, 728});
  properties.SetCardinals(probe.Root(), "_NET_CURRENT_DESKTOP", {1});
  properties.SetText("RESOURCE_MANAGER", "Xft.dpi:\t144\n");
  properties.SetCardinals(properties.Panel(), "_NET_WM_STRUT_PARTIAL", {0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0, 1023});
  const RECTL want{0, 30, 1024, 748};  // below the manager's top 20, above the panel's 30
  for (const bool lying : {false, true}) {
    SCOPED_TRACE(lying ? "lying" : "telling the truth");
    Alterations alterations;
    if (lying) alterations.replies = {{kGetProperty, SetField(kValueLength, 4, 1000)}};
    XProxy proxy(std::getenv("DISPLAY"), alterations);
    const auto driver = Through(proxy);
    const std::vector<RECTL> areas = driver->WorkAreas();
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].xLeft, want.xLeft);
    EXPECT_EQ(areas[0].yBottom, want.yBottom);
    EXPECT_EQ(areas[0].xRight, want.xRight);
    EXPECT_EQ(areas[0].yTop, want.yTop);
    EXPECT_EQ(driver->UiScale(), lying ? 1 : 2) << "Xft.dpi 144";
    EXPECT_EQ(proxy.Altered() > 0, lying);
  }
}

}  // namespace
}  // namespace pm::x11
