// SPDX-License-Identifier: MIT
// A rectangle and a point in X's terms: the upper-left corner and the size.
// Apart from Coordinates.h, so that code with no platform types can use them.
#pragma once

namespace pm::x11 {

struct XRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool Empty() const { return width <= 0 || height <= 0; }
  bool operator==(const XRect &) const = default;
};

struct XPos {
  int x = 0;
  int y = 0;
};

}  // namespace pm::x11
