// SPDX-License-Identifier: MIT
// Where one top-level window is, as the window manager and the server tell
// it: fed the runtime's places, the server's notices (real and sent
// ConfigureNotify, ReparentNotify, MapNotify) and the time, it answers
// with the desktop's move of the window and with whether its request must
// go out again. It sends nothing and waits on
// nothing itself: the one question it may put to the server (where the
// window is on the root) goes through `OnRoot`, so its rules are tested
// without a server. Everything here is in X's terms, the window's inside:
// the place the runtime asks for is its picture's, whatever border or frame
// a manager puts around it.
//
// A manager answers requests in order (ICCCM 4.1.5), by moving the window
// or by a notice of its own of where it keeps it; some answer late, some
// answer only the latest, some say nothing at all. A manager that places a
// window it maps has its own say first: the window is asked for its place
// again once mapped, and only a later word of the manager is a move.
// Requests nobody answered are checked with the server once they have
// rested for kRestMs.
//
// The size is the server's, told only by its own notices (a manager's may
// tell of the size asked, not the one it gave: spectrwm). A manager that
// imposes one (a tile, a kiosk's whole output, a floating minimum) is
// followed, yet every request asks for the runtime's own size, so that the
// manager letting go gives that back.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "drivers/x11/AskedPlaces.h"
#include "drivers/x11/XRect.h"

namespace pm::x11 {

// A ConfigureNotify for the window: the server's own (real: relative to its
// parent, the corner outside its border) or a manager's (sent: the inside's
// place on the root, as if the border were the one asked for, 0).
struct PlaceNotice {
  int x = 0, y = 0, width = 0, height = 0, border = 0;
  bool sent = false;
};

struct PlacementStep {
  // Where the desktop put the window and how large, for the runtime to
  // take: it is neither where the runtime has it nor the answer to a
  // request of its own.
  std::optional<XRect> desktop;
  bool ask = false;  // the request for the runtime's place goes out again (Request())
};

class Placement {
 public:
  static constexpr std::uint64_t kRestMs = 300;
  using WhereOnRoot = std::function<std::optional<XPos>()>;

  explicit Placement(WhereOnRoot onRoot) : m_onRoot(std::move(onRoot)) {}

  // The runtime puts the window at `r`, shown or not; whether the request
  // for it goes out (Request()).
  bool Configure(const XRect &r, bool shown, std::uint64_t now);
  // What to ask the server for: the window at the runtime's place and its
  // own size (not one the desktop imposed), its
  // border (which the request asks to be 0) counted where a manager keeps
  // one and takes the request as the corner outside it.
  XRect Request() const;
  // The gravity the window asks its manager to place it by: the place asked
  // is the window's own, not the frame's corner (ICCCM's StaticGravity),
  // which twm, fvwm and awesome keep to.
  static constexpr std::uint32_t kGravity = 10;

  void Reparented(bool byManager) { m_reparented = byManager; }
  bool Framed() const { return m_reparented; }
  PlacementStep Mapped(std::uint64_t now);
  PlacementStep Notice(const PlaceNotice &n, std::uint64_t now);
  // When the requests nobody answered are checked (nullopt: none waits).
  std::optional<std::uint64_t> RestAt() const { return m_restAt; }
  // Once RestAt has come: the server's place, if it is a move.
  PlacementStep Rest(std::uint64_t now);
  // Whether requests for a place wait for an answer.
  bool Asking() const { return m_asked.Waiting() != 0; }
  // A new window in place of a lost one: nothing is known of it yet.
  void Reset();

 private:
  enum class Placing { Done, Mapping, Asked };
  void Ask(std::uint64_t now);
  void Rearm(std::uint64_t now);
  PlacementStep Follow(XPos at);
  PlacementStep Sized(PlacementStep step, int width, int height);
  PlacementStep RestPlace();
  // A size asked that the server, which tells of every change, has not told of.
  bool SizeWaits() const { return m_askedSizes.Waiting() != 0 && m_server.has_value(); }

  WhereOnRoot m_onRoot;
  XRect m_ours;  // where the runtime has it
  // The size the runtime gave it itself, and those it asked the server
  // for that nobody answered: a manager's own size answers them all.
  int m_ownWidth = 0, m_ownHeight = 0;
  AskedPlaces m_askedSizes;
  std::optional<std::pair<int, int>> m_imposed;  // the size the desktop holds it at, not its own
  std::optional<std::pair<int, int>> m_server;   // the size the server last told of
  bool m_shown = false;
  bool m_reparented = false;  // then real notices are relative to the manager's frame
  // A manager placing the window it maps: asked to map, then asked again
  // for the place once mapped, then its word on that.
  Placing m_placing = Placing::Done;
  int m_border = 0;       // as the server last said
  int m_askedBorder = 0;  // counted in the last request
  AskedPlaces m_asked;
  std::optional<XRect> m_followed;              // the place last told to the runtime as a desktop move
  std::optional<std::pair<int, int>> m_handed;  // the size last told so, until the runtime takes it
  std::optional<std::uint64_t> m_restAt;
};

}  // namespace pm::x11
