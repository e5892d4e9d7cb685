// SPDX-License-Identifier: MIT
// A repaint's round trips, seen on the wire: the real zoomlet through the
// test proxy (proxy/), which logs its requests, each with the flight it
// went in. A repaint after a move, at rest or in a glide, is one round
// trip: the pointer query with the read ahead of the block the view reads
// next, which the paint then copies, asking the server nothing more. So it
// is where the window system tells the driver what the view reads next (a
// live view, on a server with DAMAGE) and where the driver goes by the last
// read (a server without, where there is no live view).
#include "XProxy.h"
#include "zoomlet_x11.h"

#include <cstdio>
#include <cstdlib>
#include <set>

namespace x11_test {
namespace {

using namespace x11_proxy;
using std::chrono::milliseconds;

const RequestKind kShmPutImage{"MIT-SHM", 3};
const RequestKind kPutImage{"", 72};

bool Reads(const Request &r) { return Is(r, kShmGetImage) || Is(r, kGetImage); }
bool Puts(const Request &r) { return Is(r, kShmPutImage) || Is(r, kPutImage); }

// One repaint on the wire: what the view's connection asked from the end
// of the last put to the end of its own.
struct Repaint {
  std::size_t flights = 0;  // round trips: flights of requests the server replied to
  bool queried = false;     // a pointer query among them
  int reads = 0;            // screen reads
  int readsAhead = 0;       // of them, those sent in a pointer query's flight
  bool OneTripReadAhead() const { return flights == 1 && queried && reads == 1 && readsAhead == 1; }
};

std::ostream &operator<<(std::ostream &out, const Repaint &r) {
  return out << r.flights << " round trips, " << (r.queried ? "a query, " : "no query, ") << r.reads << " reads, "
             << r.readsAhead << " ahead";
}

std::vector<Repaint> Repaints(const std::vector<LoggedRequest> &log) {
  int view = 0;  // the connection that puts the pictures
  for (const LoggedRequest &r : log) {
    if (Puts(r.request)) {
      view = r.connection;
      break;
    }
  }
  std::vector<Repaint> out;
  std::set<std::uint64_t> flights, queryFlights;
  std::vector<std::uint64_t> readFlights;
  for (const LoggedRequest &r : log) {
    if (r.connection != view) continue;
    if (Puts(r.request)) {
      Repaint repaint;
      repaint.flights = flights.size();
      repaint.queried = !queryFlights.empty();
      repaint.reads = static_cast<int>(readFlights.size());
      for (const std::uint64_t f : readFlights) repaint.readsAhead += queryFlights.count(f) > 0 ? 1 : 0;
      out.push_back(repaint);
      flights.clear();
      queryFlights.clear();
      readFlights.clear();
      continue;
    }
    if (!r.replied) continue;
    flights.insert(r.flight);
    if (Is(r.request, kQueryPointer)) queryFlights.insert(r.flight);
    if (Reads(r.request)) readFlights.push_back(r.flight);
  }
  return out;  // what came after the last put is no repaint yet
}

struct WireCase {
  const char *name;
  Alterations alterations;
};

std::ostream &operator<<(std::ostream &out, const WireCase &c) { return out << c.name; }

const WireCase kWireCases[] = {
    {"TheViewToldByTheWindowSystem", {}},
    {"WithoutDamageTheLastRead", {.replies = {Lacking("DAMAGE")}}},
};

constexpr int kX = 500;
constexpr int kY = 300;

class WireTest : public ::testing::Test {
 protected:
  void Start(const Alterations &alterations) {
    probe.ShowPattern();
    probe.MoveTo(kX - 40, kY);
    proxy = std::make_unique<XProxy>(std::getenv("DISPLAY"), alterations);
    session.Start("zoomlet", proxy->Display());
    const auto frame = WaitForWindow(probe, "Zoomlet");
    ASSERT_TRUE(frame) << session.Errors("zoomlet");
    client = ClientOf(*frame);
    // A first read, which tells (or shows) the driver what the view reads.
    probe.MoveTo(kX, kY);
    ASSERT_TRUE(Shows(kX, kY));
  }

  bool Shows(int x, int y) {
    return PollUntil([&] { return ViewMismatches(probe, client, x, y, true) == 0; });
  }
  // Timed: past the pace's refresh, the watch's rest after a move and the
  // first check for warps, so that the pointer's next move is one after a rest.
  static void Rest() { std::this_thread::sleep_for(milliseconds(500)); }
  // Two clicks at a hand's pace.
  void DoubleClick(int x, int y) {
    probe.MoveTo(x, y);
    for (int i = 0; i < 2; ++i) {
      if (i > 0) std::this_thread::sleep_for(milliseconds(60));
      probe.Button(1, true);
      probe.Button(1, false);
    }
  }

  Probe probe;
  ZoomletSession session;
  std::unique_ptr<XProxy> proxy;
  Place client;
};

class RepaintOnTheWire : public WireTest, public ::testing::WithParamInterface<WireCase> {
 protected:
  void SetUp() override { Start(GetParam().alterations); }
};

// Each of five moves after a rest, within the read ahead's margin. On a
// loaded machine a paint may now and then come later than the read ahead
// is kept, and read alone: four of the five must be one round trip that
// read ahead, and none more than two.
TEST_P(RepaintOnTheWire, AMoveAfterARestIsOneRoundTripWithTheReadAhead) {
  int good = 0;
  for (int i = 1; i <= 5; ++i) {
    Rest();
    proxy->StartLog();
    const int x = kX + 20 * i, y = kY + 10 * (i % 2);
    probe.MoveTo(x, y);
    ASSERT_TRUE(Shows(x, y)) << "move " << i;
    const auto repaints = Repaints(proxy->Logged());
    ASSERT_FALSE(repaints.empty()) << "move " << i;
    const Repaint &moved = repaints.front();
    EXPECT_LE(moved.flights, 2u) << "move " << i << ": " << moved;
    if (moved.OneTripReadAhead()) ++good;
    else std::printf("move %d: %zu round trips, %d reads, %d ahead\n", i, moved.flights, moved.reads, moved.readsAhead);
  }
  EXPECT_GE(good, 4) << "of 5 moves after a rest, one round trip each with the read ahead";
}

// A glide of a quarter pixel a millisecond for 0.6 s: a repaint a display
// refresh, each a pointer query with its read ahead. After the glide the
// watch, which rested while the view moved, may repaint once more, reading
// alone. As above, a rare paint may come too late for the read ahead.
TEST_P(RepaintOnTheWire, EachRepaintInAGlideIsOneRoundTripWithTheReadAhead) {
  Rest();
  proxy->StartLog();
  constexpr int kSteps = 150;
  for (int i = 1; i <= kSteps; ++i) {
    probe.MoveTo(kX + i, kY + i / 3);
    std::this_thread::sleep_for(milliseconds(4));
  }
  ASSERT_TRUE(Shows(kX + kSteps, kY + kSteps / 3));
  std::size_t following = 0, good = 0, alone = 0;
  for (const Repaint &r : Repaints(proxy->Logged())) {
    EXPECT_LE(r.flights, 2u) << r;
    if (!r.queried) {
      ++alone;
      continue;
    }
    ++following;
    if (r.OneTripReadAhead()) ++good;
    else std::printf("a repaint of %zu round trips, %d reads, %d ahead\n", r.flights, r.reads, r.readsAhead);
  }
  EXPECT_GE(following, 15u) << "repaints that followed the pointer";
  EXPECT_GE(good * 10, following * 9) << good << " of " << following << " were one round trip with the read ahead";
  EXPECT_LE(alone, 1u) << "repaints that read without a query";
}

// A minimized view shows nothing of the screen: once its watch stops, the
// driver reads nothing ahead with the pointer's queries. Restored, the view
// reads ahead again from the move after its first paint, which tells the
// driver what it reads.
TEST_F(WireTest, AMinimizedViewHasNothingReadAhead) {
  Start({});
  const std::size_t before = SettledPaints(session, "zoomlet", 100);
  probe.MoveTo(client.x + 10, client.y + 10);
  ASSERT_TRUE(PollUntil([&] { return session.Calls("WinBeginPaint", "zoomlet").size() > before; }));
  DoubleClick(client.x + 10, client.y + 10);
  std::optional<Place> icon;
  ASSERT_TRUE(PollUntil([&] {
    icon = FindWindow(probe, "Zoomlet");
    return icon && icon->width < client.width;
  })) << "an icon";
  probe.MoveTo(kX, kY);  // its first move stops the watch
  Rest();

  proxy->StartLog();
  for (int i = 1; i <= 40; ++i) {
    probe.MoveTo(kX + i, kY);
    std::this_thread::sleep_for(milliseconds(4));
  }
  std::this_thread::sleep_for(milliseconds(100));  // timed: the last move's query
  int queries = 0, reads = 0;
  for (const LoggedRequest &r : proxy->Logged()) {
    queries += Is(r.request, kQueryPointer) ? 1 : 0;
    reads += Reads(r.request) ? 1 : 0;
  }
  EXPECT_GT(queries, 0) << "the pointer is followed";
  EXPECT_EQ(reads, 0) << "screen reads while minimized";

  DoubleClick(icon->x + icon->width / 2, icon->y + icon->height / 2);
  const auto frame = WaitForWindow(probe, "Zoomlet", 3000, client.width + 8);
  ASSERT_TRUE(frame) << "restored";
  client = ClientOf(*frame);
  probe.MoveTo(kX, kY);
  ASSERT_TRUE(Shows(kX, kY));
  int good = 0;
  for (int i = 1; i <= 3; ++i) {
    Rest();
    proxy->StartLog();
    probe.MoveTo(kX + 20 * i, kY);
    ASSERT_TRUE(Shows(kX + 20 * i, kY));
    const auto repaints = Repaints(proxy->Logged());
    ASSERT_FALSE(repaints.empty());
    good += repaints.front().OneTripReadAhead() ? 1 : 0;
  }
  EXPECT_GE(good, 2) << "of 3 moves after the restore, one round trip each with the read ahead";
}

INSTANTIATE_TEST_SUITE_P(Zoomlet, RepaintOnTheWire, ::testing::ValuesIn(kWireCases),
                         [](const auto &row) { return std::string(row.param.name); });

}  // namespace
}  // namespace x11_test
