// SPDX-License-Identifier: MIT
// A rectangle in X's terms: its upper-left corner and its size. Apart from
// Geometry.h, so that code speaking the protocol through Xlibint.h (whose
// BOOL is not the platform's) can use it.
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

}  // namespace pm::x11
