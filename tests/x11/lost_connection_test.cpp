// SPDX-License-Identifier: MIT
// A server that stops taking requests without closing the connection (the
// test proxy half-closes it): whatever the driver was about to wait for,
// the write that fails ends the program with the one line and status 2,
// never a wait for an answer that cannot come.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "XProxy.h"
#include "drivers/x11/ShmSegment.h"
#include "drivers/x11/XConnection.h"

namespace pm::x11 {
namespace {

struct Wait {
  const char *what;
  void (*ask)(XConnection &x);
};

const Wait kWaits[] = {
    {"whether a checked request was refused",
     [](XConnection &x) { x.Refused(xcb_map_window_checked(x.Get(), x.Root())); }},
    {"the shared memory's attach", [](XConnection &x) { ShmSegment::Create(x, 4096); }},
    {"a round trip", [](XConnection &x) { x.Sync(); }},
};

TEST(X11LostConnection, AWriteThatFailsEndsTheProgramWhateverItWaitsFor) {
  // Forked, not run anew: the child asks on the connection the proxy deafened.
  GTEST_FLAG_SET(death_test_style, "fast");
  for (const Wait &w : kWaits) {
    SCOPED_TRACE(w.what);
    x11_proxy::XProxy proxy(std::getenv("DISPLAY"), {});
    XConnection x(proxy.Display());
    ASSERT_TRUE(x.Shm()) << "the server has MIT-SHM";
    x.Sync();
    proxy.StopTakingRequests();
    EXPECT_EXIT(
        {
          alarm(5);  // a wait that never ends is ended, and so fails
          w.ask(x);
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(2), "zoomlet: lost the X display " + proxy.Display());
  }
}

}  // namespace
}  // namespace pm::x11
