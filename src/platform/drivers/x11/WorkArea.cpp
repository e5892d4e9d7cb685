// SPDX-License-Identifier: MIT
#include "drivers/x11/WorkArea.h"

#include <algorithm>
#include <cstring>

#include "drivers/x11/Coordinates.h"

namespace pm::x11 {

namespace {

// A strip's span along its edge, cut to `lo`..`hi`.
bool Spans(std::uint32_t start, std::uint32_t end, int lo, int hi) {
  // `end` is the strip's last pixel and `hi` is one past the monitor's, so a strip over 0..1079
  // misses a monitor at 1080..2160. In 64 bits an end of 0xFFFFFFFF stays large instead of turning
  // into -1.
  return std::int64_t{start} < hi && std::int64_t{end} >= lo && start <= end;
}

// `area` less what `s` reserves on this monitor.
XRect Less(XRect area, const XRect &monitor, const Strut &s, const XRect &root) {
  // Signed and wide, so that a strut larger than the root gives a negative edge below rather than
  // wrapping.
  const std::int64_t left = s[0], right = s[1], top = s[2], bottom = s[3];
  const std::int64_t x1 = area.x, y1 = area.y;
  std::int64_t x2 = std::int64_t{area.x} + area.width, y2 = std::int64_t{area.y} + area.height;
  std::int64_t nx1 = x1, ny1 = y1;
  const int my1 = monitor.y, my2 = monitor.y + monitor.height;
  const int mx1 = monitor.x, mx2 = monitor.x + monitor.width;
  // Each strip counted from the root's edge, where it reaches this monitor.
  if (left > 0 && Spans(s[4], s[5], my1, my2) && root.x + left > mx1) nx1 = std::max(nx1, root.x + left);
  // On a root 3840 wide with two monitors of 1920, a right strut of 40 puts the edge at 3800: the
  // right monitor is cut there, while the left one, ending at 1920, is not reached.
  if (right > 0 && Spans(s[6], s[7], my1, my2) && std::int64_t{root.width} - right < mx2)
    x2 = std::min(x2, std::int64_t{root.width} - right);
  // Struts on one edge do not add up, as each counts from the root's edge: 30 and 50 at the top
  // leave the area starting at 50.
  if (top > 0 && Spans(s[8], s[9], mx1, mx2) && root.y + top > my1) ny1 = std::max(ny1, root.y + top);
  if (bottom > 0 && Spans(s[10], s[11], mx1, mx2) && std::int64_t{root.height} - bottom < my2)
    y2 = std::min(y2, std::int64_t{root.height} - bottom);
  // An empty rectangle tells WorkAreasOf to pass this strut over.
  if (x2 <= nx1 || y2 <= ny1) return {};
  return {static_cast<int>(nx1), static_cast<int>(ny1), static_cast<int>(x2 - nx1), static_cast<int>(y2 - ny1)};
}

std::vector<std::uint32_t> Words(XConnection &x, xcb_get_property_cookie_t asked, xcb_atom_t type) {
  const auto reply = x.Answer<xcb_get_property_reply_t>(asked, xcb_get_property_reply, true);
  // A property the window lacks comes back with format 0 and no type, so it ends here too, as no
  // words.
  if (!reply || reply->format != 32 || reply->type != type) return {};
  // The value's length as told, no longer than the reply that carries it.
  const std::size_t count = std::min<std::size_t>(reply->value_len, reply->length);
  std::vector<std::uint32_t> out(count);
  if (count) std::memcpy(out.data(), xcb_get_property_value(reply.get()), count * 4);
  return out;
}

// Only sends the question; Words takes the answer. Keeping the two apart lets Read put many
// questions into one round trip.
xcb_get_property_cookie_t Ask(XConnection &x, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                              std::uint32_t words) {
  const auto cookie = xcb_get_property(x.Get(), 0, w, property, type, 0, words);
  x.MayFail(cookie.sequence);  // a window that went meanwhile
  return cookie;
}

std::vector<xcb_window_t> Children(XConnection &x, xcb_query_tree_cookie_t asked) {
  const auto tree = x.Answer<xcb_query_tree_reply_t>(asked, xcb_query_tree_reply, true);
  if (!tree) return {};
  const xcb_window_t *c = xcb_query_tree_children(tree.get());
  // No more children than the reply's words hold.
  const std::size_t count = std::min<std::size_t>(tree->children_len, tree->length);
  // Copied out, because `c` points into the reply that `tree` holds.
  return {c, c + count};
}

}  // namespace

std::optional<Strut> StrutFromWords(std::span<const std::uint32_t> words) {
  Strut s{};
  if (words.size() == 12) {
    std::copy(words.begin(), words.end(), s.begin());
    return s;
  }
  // No words at all, from a missing property or a window that is gone, also ends here.
  if (words.size() != 4) return std::nullopt;
  std::copy(words.begin(), words.end(), s.begin());
  // The starts stay 0 and the ends go to the maximum: 0, 0, 30, 0 becomes a top strip of 30
  // spanning 0..0xFFFFFFFF.
  for (std::size_t i = 4; i < s.size(); i += 2) s[i + 1] = 0xFFFFFFFFu;
  return s;
}

std::vector<XRect> WorkAreasOf(std::span<const XRect> monitors, std::span<const Strut> struts,
                               const std::optional<XRect> &managers, const XRect &root) {
  std::vector<XRect> out;
  for (const XRect &m : monitors) {
    XRect area = m;
    for (const Strut &s : struts) {
      // Cuts pile up in `area`, but whether a strip reaches the monitor is judged by the whole of
      // `m`.
      const XRect less = Less(area, m, s, root);
      // A strip at the inner edge of the left of two 1920 monitors has a right strut of 1960, so
      // an edge at 1880. That would leave the right monitor, starting at 1920, nothing, and it
      // keeps its area.
      if (!less.Empty()) area = less;
    }
    if (managers) {
      const XRect within = Intersect(area, *managers);
      if (!within.Empty()) area = within;
    }
    out.push_back(area);
  }
  return out;
}

std::vector<XRect> WorkAreaReader::Read(const std::function<std::vector<XRect>()> &monitors,
                                        const std::function<bool(xcb_window_t)> &ours) {
  XConnection &x = m_x;
  const Atoms &a = x.Atom();
  const xcb_window_t root = x.Root();
  // Room for 64 desktops, at four words each.
  const auto areaAsked = Ask(x, root, a.netWorkarea, XCB_ATOM_CARDINAL, 4 * 64);
  const auto desktopAsked = Ask(x, root, a.netCurrentDesktop, XCB_ATOM_CARDINAL, 1);
  const auto topAsked = xcb_query_tree(x.Get(), root);
  const std::vector<XRect> screens = monitors();
  // The root's windows, then each one's windows and struts at once, then
  // the struts of theirs: asked all at once, taken in turn.
  struct Asked {
    xcb_get_property_cookie_t partial, whole;
  };
  std::vector<Asked> struts;
  const auto askStruts = [&](xcb_window_t w) {
    struts.push_back(
        {Ask(x, w, a.netWmStrutPartial, XCB_ATOM_CARDINAL, 12), Ask(x, w, a.netWmStrut, XCB_ATOM_CARDINAL, 4)});
  };
  std::vector<xcb_query_tree_cookie_t> below;
  for (xcb_window_t w : Children(x, topAsked)) {
    // Skipped before anything is asked, so neither its struts nor its children cost a question.
    if (ours && ours(w)) continue;
    below.push_back(xcb_query_tree(x.Get(), w));
    x.MayFail(below.back().sequence);
    askStruts(w);
  }
  // The struts of the root's windows are already on their way while these answers are awaited.
  for (const auto &asked : below) {
    for (xcb_window_t w : Children(x, asked)) askStruts(w);
  }
  std::vector<Strut> found;
  for (const Asked &asked : struts) {
    const auto partial = StrutFromWords(Words(x, asked.partial, XCB_ATOM_CARDINAL));
    // Taken even when `partial` will do, so that no answer is left lying in the connection's
    // queue.
    const auto whole = StrutFromWords(Words(x, asked.whole, XCB_ATOM_CARDINAL));
    // One strut per window at most; the partial one wins because it tells the span along the edge.
    if (partial) found.push_back(*partial);
    else if (whole) found.push_back(*whole);
  }
  std::optional<XRect> managers;
  const std::vector<std::uint32_t> area = Words(x, areaAsked, XCB_ATOM_CARDINAL);
  const std::vector<std::uint32_t> current = Words(x, desktopAsked, XCB_ATOM_CARDINAL);
  const std::size_t desktop = current.empty() ? 0 : current[0];
  // Whole rectangles only: seven words hold one, so desktop 1 finds none and the struts alone
  // decide.
  if (desktop < area.size() / 4) {
    // The caps below also keep a huge number from turning negative as an int.
    const std::uint32_t *r = &area[4 * desktop];
    // Numbers past the root's sides are no work area.
    const XRect told{static_cast<int>(std::min<std::uint32_t>(r[0], 1 << 16)),
                     static_cast<int>(std::min<std::uint32_t>(r[1], 1 << 16)),
                     static_cast<int>(std::min<std::uint32_t>(r[2], 1 << 16)),
                     static_cast<int>(std::min<std::uint32_t>(r[3], 1 << 16))};
    managers = told;
  }
  return WorkAreasOf(screens, found, managers, {0, 0, x.RootWidth(), x.RootHeight()});
}

}  // namespace pm::x11
