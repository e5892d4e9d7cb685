// SPDX-License-Identifier: MIT
// Where each monitor's stream lies on X's root. The portal tells each
// stream's place and size in the compositor's layout; X's root covers the
// same layout from its top-left corner, in its own pixels, so a layout
// whose bounds differ from the root's size (a scaled layout) is scaled to
// it. A stream's frames may hold more pixels than its place on the root (a
// monitor at scale 2 under a logical layout): a pixel of X's is the frame's
// pixel under its top-left corner, and the pointer the frame tells of is
// scaled back.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pm::portal {

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool Empty() const { return width <= 0 || height <= 0; }
  bool operator==(const Rect &) const = default;
};

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point &) const = default;
};

Rect Intersect(const Rect &a, const Rect &b);

// The portal's places (layout) on a root of `rootWidth` by `rootHeight`.
// An empty place stays empty, and so does one past a million pixels; a
// place past the root is cut to it.
std::vector<Rect> PlaceOnRoot(std::span<const Rect> layout, int rootWidth, int rootHeight);

// One stream: its place on the root and its frame's size in pixels.
class StreamPlace {
 public:
  StreamPlace(Rect onRoot, int frameWidth, int frameHeight)
      : m_root(onRoot), m_frameWidth(frameWidth), m_frameHeight(frameHeight) {}

  const Rect &OnRoot() const { return m_root; }
  bool Usable() const { return !m_root.Empty() && m_frameWidth > 0 && m_frameHeight > 0; }
  // The frame's column and row under the root's pixel (x, y), which is inside OnRoot().
  int FrameX(int x) const { return Scale(x - m_root.x, m_frameWidth, m_root.width); }
  int FrameY(int y) const { return Scale(y - m_root.y, m_frameHeight, m_root.height); }
  // The root's pixel of the frame's (x, y), the pointer's place as the
  // stream tells it; none when it is outside the frame.
  std::optional<Point> RootPoint(int frameX, int frameY) const;

 private:
  static int Scale(int v, int to, int from) { return static_cast<int>(static_cast<std::int64_t>(v) * to / from); }

  Rect m_root;
  int m_frameWidth;
  int m_frameHeight;
};

}  // namespace pm::portal
