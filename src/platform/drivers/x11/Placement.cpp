// SPDX-License-Identifier: MIT
#include "drivers/x11/Placement.h"

#include <utility>

namespace pm::x11 {

namespace {

bool Same(XPos a, const XRect &r) { return a.x == r.x && a.y == r.y; }

}  // namespace

void Placement::Reset() {
  m_shown = false;
  m_reparented = false;
  m_placing = Placing::Done;
  m_border = 0;
  m_askedBorder = 0;
  m_asked.Clear();
  m_askedSizes.Clear();
  m_imposed.reset();
  m_server.reset();
  m_followed.reset();
  m_handed.reset();
  m_restAt.reset();
}

bool Placement::Configure(const XRect &r, bool shown, std::uint64_t now) {
  // The runtime taking the place the desktop gave is no request: asking
  // for it again could pull the window back from where a drag has taken it since.
  const bool following = m_followed && *m_followed == r;
  m_followed.reset();
  // A move keeps the size the desktop gave, as does the runtime taking it
  // late; a new size is the runtime's own.
  const bool imposed = m_imposed && *m_imposed == std::pair{r.width, r.height};
  if (m_handed == std::pair{r.width, r.height}) m_handed.reset();
  if (!following && !imposed && !r.Empty() && (r.width != m_ours.width || r.height != m_ours.height)) {
    m_ownWidth = r.width;
    m_ownHeight = r.height;
    m_handed.reset();
    // The server tells of a size only when it changes.
    if (!m_server || *m_server != std::pair{r.width, r.height}) m_askedSizes.Asked(r.width, r.height);
  }
  m_ours = r;
  const bool ask = !r.Empty() && !following;
  if (ask) Ask(now);
  shown = shown && !r.Empty();
  if (shown && !m_shown) m_placing = Placing::Mapping;
  m_shown = shown;
  Rearm(now);
  return ask;
}

// A manager that frames the window places it by its gravity, the inside
// where asked whatever border it keeps; one that does not (bspwm) takes the
// request as it comes, the corner outside the border.
XRect Placement::Request() const {
  return {m_ours.x - m_askedBorder, m_ours.y - m_askedBorder, m_ownWidth, m_ownHeight};
}

void Placement::Ask(std::uint64_t now) {
  m_askedBorder = m_reparented ? 0 : m_border;
  m_asked.Asked(m_ours.x, m_ours.y);
  m_restAt = now + kRestMs;
}

// The rest check waits while anything is said of the window, and not at
// all while it is being mapped: a manager may map it as late as it likes,
// and the loop sleeps meanwhile.
void Placement::Rearm(std::uint64_t now) {
  if ((!m_asked.Waiting() && !SizeWaits()) || m_placing == Placing::Mapping) {
    m_restAt.reset();
    return;
  }
  m_restAt = now + kRestMs;
}

// A manager may place a window it maps elsewhere than asked (i3 makes room
// for a decoration it then does not draw), and may say nothing of a place
// it keeps (openbox): the window is asked for its place again once mapped,
// so that the manager's first word on it comes soon either way.
PlacementStep Placement::Mapped(std::uint64_t now) {
  if (m_placing != Placing::Mapping) return {};
  if (!m_reparented) {
    m_placing = Placing::Done;  // no manager's frame around it: nobody else places it
    if (m_border != m_askedBorder) {
      // Its border came before the map (bspwm's), at the corner asked.
      Ask(now);
      return {.desktop = std::nullopt, .ask = true};
    }
    Rearm(now);
    return {};
  }
  m_followed.reset();
  m_placing = Placing::Asked;
  Ask(now);
  return {.desktop = std::nullopt, .ask = true};
}

PlacementStep Placement::Notice(const PlaceNotice &n, std::uint64_t now) {
  // Only the server knows the size; a notice of one the runtime asked for
  // answers it (and those before it), late as it may come during a resize.
  bool sized = false;
  if (!n.sent && n.width > 0 && n.height > 0) {
    // A notice of the size the server told of before is of a move or a
    // border, sent before a newer request of the runtime's was taken.
    const bool changed = m_server != std::pair{n.width, n.height};
    m_server = std::pair{n.width, n.height};
    const bool answers = m_askedSizes.Answers(n.width, n.height);
    if (answers || (n.width == m_ownWidth && n.height == m_ownHeight)) m_imposed.reset();
    // A size handed to the runtime that it has not taken yet is the one it
    // will have: the manager taking it back (i3's floating minimum, held a
    // moment before the hints count) hands the runtime the new one instead.
    const bool stale = m_handed && *m_handed != std::pair{n.width, n.height};
    sized = changed && (stale || (!answers && (n.width != m_ours.width || n.height != m_ours.height)));
  }
  const PlacementStep step = [&]() -> PlacementStep {
    // A manager's own notice is of the inside's place on the root, as is a
    // real one while the root is the parent, less its border. A real one
    // in a manager's frame is in the frame's terms, and news of now, no
    // answer: the manager's word on the same requests may be still to come.
    if (!n.sent) m_border = n.border;
    // A manager that frames nothing put its own border around the window
    // at the corner asked (bspwm): asked again, the border counted.
    if (!n.sent && !m_reparented && m_shown && m_placing == Placing::Done && n.border != m_askedBorder &&
        n.x == m_ours.x - m_askedBorder && n.y == m_ours.y - m_askedBorder) {
      Ask(now);
      return {.desktop = std::nullopt, .ask = true};
    }
    const bool framed = !n.sent && m_reparented;
    XPos at = n.sent ? XPos{n.x, n.y} : XPos{n.x + n.border, n.y + n.border};
    if (framed) {
      if (!m_shown || m_placing != Placing::Done) return {};
      const auto root = m_onRoot();
      if (!root) return {};
      at = *root;
    }
    const bool answer = framed ? m_asked.Waits(at.x, at.y) : m_asked.Answers(at.x, at.y);
    if (!m_shown || Same(at, m_ours)) {
      // The manager's word once the window is mapped ends its placing; an
      // echo of our own requests before then does not.
      if (n.sent && m_placing == Placing::Asked) m_placing = Placing::Done;
      // Back where the runtime has it before the runtime took the move told
      // it (ratpoison moves, then gives its border, at each request): that
      // move is out of date.
      if (m_shown && m_followed && !Same(at, *m_followed)) return Follow(at);
      return {};
    }
    // Where a manager puts a window it maps is no move of the user's: it
    // is asked for its place once more.
    if (m_placing == Placing::Mapping) return {};  // asked again once mapped
    if (std::exchange(m_placing, Placing::Done) == Placing::Asked) {
      Ask(now);
      return {.desktop = std::nullopt, .ask = true};
    }
    if (answer) return {};
    // A manager's word that it keeps the window elsewhere answers every
    // request it was asked.
    if (n.sent) m_asked.Clear();
    return Follow(at);
  }();
  Rearm(now);
  return sized ? Sized(step, n.width, n.height) : step;
}

PlacementStep Placement::Rest(std::uint64_t now) {
  if (!m_restAt || now < *m_restAt) return {};
  m_restAt.reset();
  if (m_placing == Placing::Mapping) return {};
  const PlacementStep step = RestPlace();
  // A size nobody answered was refused in silence (sway's minimum on a
  // window already that large): the server keeps the one it last told of.
  const bool refused = SizeWaits() && m_shown && *m_server != std::pair{m_ours.width, m_ours.height};
  m_askedSizes.Clear();
  return refused ? Sized(step, m_server->first, m_server->second) : step;
}

PlacementStep Placement::RestPlace() {
  if (!m_asked.Waiting()) return {};
  m_asked.Clear();
  if (!m_shown) return {};
  // A manager that said nothing of the place it gave a window it mapped,
  // asked twice, keeps it there.
  m_placing = Placing::Done;
  const auto at = m_onRoot();
  if (!at || Same(*at, m_ours)) return {};
  return Follow(*at);
}

// The size the desktop holds the window at goes with it, taken by the
// runtime or not yet.
PlacementStep Placement::Follow(XPos at) {
  const XRect &taken = m_followed ? *m_followed : m_ours;
  const auto [width, height] = m_imposed.value_or(std::pair{taken.width, taken.height});
  m_followed = XRect{at.x, at.y, width, height};
  return {.desktop = m_followed, .ask = false};
}

// The manager's size answers every size asked before it; the window keeps
// its upper-left (X's resize) unless the same notice moved it.
PlacementStep Placement::Sized(PlacementStep step, int width, int height) {
  m_askedSizes.Clear();
  m_imposed.reset();
  if (width != m_ownWidth || height != m_ownHeight) m_imposed = std::pair{width, height};
  const XPos at = step.desktop ? XPos{step.desktop->x, step.desktop->y} : XPos{m_ours.x, m_ours.y};
  m_followed = XRect{at.x, at.y, width, height};
  m_handed = std::pair{width, height};
  step.desktop = m_followed;
  return step;
}

}  // namespace pm::x11
