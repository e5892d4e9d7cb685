// SPDX-License-Identifier: MIT
// The start's round trips, seen on the wire: the real zoomlet through the
// test proxy (proxy/), on a bare server (no window manager), from its
// connection to its first put. Each thing the start needs is asked once and
// in the flight of others: the monitors once for the placement's work areas
// and monitors both, the manager's _NET_SUPPORTED with the start's first
// questions, no tree below the root's windows when the root holds only
// Zoomlet's own, and no frame's extents where no manager could have added one.
#include "XProxy.h"
#include "zoomlet_x11.h"

#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace x11_test {
namespace {

using namespace x11_proxy;

const RequestKind kGetMonitors{"RANDR", 42};
const RequestKind kQueryTree{"", 15};
const RequestKind kGetProperty{"", 20};
const RequestKind kShmPutImage{"MIT-SHM", 3};
const RequestKind kPutImage{"", 72};

// What the first connection asked before its first put.
struct StartLog {
  std::size_t flights = 0;  // round trips: flights of requests the server replied to
  std::map<std::string, int> asked;
};

StartLog BeforeTheFirstPut(const std::vector<LoggedRequest> &log) {
  StartLog out;
  std::set<std::uint64_t> flights;
  for (const LoggedRequest &r : log) {
    if (r.connection != 1) continue;
    if (Is(r.request, kShmPutImage) || Is(r.request, kPutImage)) break;
    if (r.replied) flights.insert(r.flight);
    if (Is(r.request, kGetMonitors)) ++out.asked["GetMonitors"];
    if (Is(r.request, kQueryTree)) ++out.asked["QueryTree"];
    if (Is(r.request, kGetProperty)) ++out.asked["GetProperty"];
  }
  out.flights = flights.size();
  return out;
}

TEST(StartOnTheWire, EachQuestionOnceAndInTheFlightOfOthers) {
  Probe probe;
  probe.ShowPattern();
  probe.MoveTo(400, 300);
  XProxy proxy(std::getenv("DISPLAY"), {});
  proxy.StartLog();
  ZoomletSession session;
  session.Start("zoomlet", proxy.Display());
  const auto frame = WaitForWindow(probe, "Zoomlet");
  ASSERT_TRUE(frame) << session.Errors("zoomlet");
  const Place client = ClientOf(*frame);
  ASSERT_TRUE(PollUntil([&] { return ViewMismatches(probe, client, 400, 300, true) == 0; }));
  const StartLog start = BeforeTheFirstPut(proxy.Logged());
  EXPECT_EQ(start.asked.at("GetMonitors"), 1);
  EXPECT_EQ(start.asked.at("QueryTree"), 1) << "the root's alone: it holds only Zoomlet's window";
  // The resources, _NET_SUPPORTED, _NET_WORKAREA and _NET_CURRENT_DESKTOP:
  // neither a strut of Zoomlet's own window nor _NET_FRAME_EXTENTS.
  EXPECT_EQ(start.asked.at("GetProperty"), 4);
  // After the setup: the extensions, the atoms, the start's questions
  // (resources, pointer, server time, manager), the window's shared memory,
  // the work area with the monitors, the map.
  EXPECT_LE(start.flights, 6u);
  session.Kill("zoomlet");
}

}  // namespace
}  // namespace x11_test
