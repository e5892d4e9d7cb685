// SPDX-License-Identifier: MIT
// The plan of one paint of the magnified view: where the stretched copy of
// the screen block goes, and the grid lines over it. Computed from the
// globals and the pointer alone; drawing it is the paint's job.
#pragma once

#include <cstddef>
#include <iterator>

#include "settings.h"

struct GridLine {
  POINTL ptlFrom;
  POINTL ptlTo;
};

// The grid, horizontal lines first, each generated on demand: a view as
// large as the screen has thousands of lines, and a paint allocates nothing.
class GridLineList {
 public:
  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = GridLine;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = GridLine;

    const_iterator(const GridLineList *plist, std::size_t i) : plist_(plist), i_(i) {}
    GridLine operator*() const { return (*plist_)[i_]; }
    const_iterator &operator++() {
      ++i_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++i_;
      return before;
    }
    bool operator==(const const_iterator &other) const = default;

   private:
    const GridLineList *plist_;
    std::size_t i_;
  };

  GridLineList() = default;
  // The grid of a client of that size whose lower edge lies `yShift`
  // pixels below the window's (0 or less).
  GridLineList(SHORT sSpacing, SHORT cxClient, SHORT cyClient, LONG yShift = 0);

  std::size_t size() const { return cHorizontal_ + cVertical_; }
  bool empty() const { return size() == 0; }
  GridLine operator[](std::size_t i) const;
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

 private:
  SHORT sSpacing_ = 0;
  LONG cxClient_ = 0;
  LONG cyClient_ = 0;
  LONG yShift_ = 0;
  std::size_t cHorizontal_ = 0;
  std::size_t cVertical_ = 0;
};

struct ViewPlan {
  // Target lower-left, target upper-right, source lower-left, source
  // upper-right: the order the stretched copy takes them in.
  POINTL aptlBlt[4];
  BOOL fCrosshatch;
  GridLineList aGridLines;
};

// Where the desktop holds the client window at a size of its own
// (`cxWindow` or `cyWindow` not the client size), the view fills it with
// whole cells of the factor from its upper-left, the last column and row
// of cells cut where the window ends.
ViewPlan ComputeViewPlan(const AppState &state, POINTL ptlPointer);
