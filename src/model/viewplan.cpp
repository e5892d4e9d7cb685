// SPDX-License-Identifier: MIT
// The view plan. Points are 32-bit, widened from the 16-bit sizes by sign
// extension, with 32-bit wrap-around arithmetic; grid positions are 16-bit.
#include "viewplan.h"

namespace {

LONG Add32(LONG a, LONG b) { return static_cast<LONG>(static_cast<ULONG>(a) + static_cast<ULONG>(b)); }

// How many grid positions m - 1, 2m - 1, ... lie below `sLimit`. The
// running position is a 16-bit value: the grid ends where a step would not
// advance it or would wrap it past 32767, which a usable record never
// reaches but a damaged one would turn into an endless grid.
std::size_t CountGridPositions(SHORT sSpacing, SHORT sLimit) {
  const SHORT sFirst = static_cast<SHORT>(sSpacing - 1);
  if (sFirst >= sLimit) return 0;
  if (sSpacing <= 0) return 1;
  return static_cast<std::size_t>((sLimit - 1 - sFirst) / sSpacing) + 1;
}

}  // namespace

GridLineList::GridLineList(SHORT sSpacing, SHORT cxClient, SHORT cyClient, LONG yShift)
    : sSpacing_(sSpacing),
      cxClient_(cxClient),
      cyClient_(cyClient),
      yShift_(yShift),
      cHorizontal_(CountGridPositions(sSpacing, static_cast<SHORT>(cyClient - 1))),
      cVertical_(CountGridPositions(sSpacing, static_cast<SHORT>(cxClient - 1))) {}

GridLine GridLineList::operator[](std::size_t i) const {
  const bool fHorizontal = i < cHorizontal_;
  const std::size_t k = fHorizontal ? i : i - cHorizontal_;
  // Below the limit, so it fits 16 bits without wrapping.
  const LONG l = sSpacing_ - 1 + static_cast<LONG>(k) * sSpacing_;
  if (fHorizontal) return {{0, l + yShift_}, {cxClient_, l + yShift_}};
  return {{l, yShift_}, {l, cyClient_ + yShift_}};
}

namespace {

// One direction of the view: the screen pixels shown, the client they are
// stretched over and the window's size. The program's own size shows its
// source as it is; a size the desktop imposes shows as many whole cells as
// reach into it.
struct ViewSpan {
  SHORT cSource;
  SHORT cClient;
  SHORT cWindow;
};

ViewSpan SpanOf(SHORT cWindow, SHORT cClient, SHORT cSource, SHORT m, USHORT fCrosshatch) {
  if (cWindow <= 0 || cWindow == cClient || m <= 0) return {cSource, cClient, cClient};
  // Enough cells that their client, less the grid line, reaches the window's edge.
  const SHORT cCells = static_cast<SHORT>((cWindow + fCrosshatch + m - 1) / m);
  return {cCells, static_cast<SHORT>(cCells * m - fCrosshatch), cWindow};
}

}  // namespace

ViewPlan ComputeViewPlan(const AppState &state, POINTL ptlPointer) {
  const PositionRecord &pos = state.pos;
  const ViewSpan x = SpanOf(state.cxWindow, state.cxClient, pos.cxSource, pos.sMagnification, pos.fCrosshatch);
  const ViewSpan y = SpanOf(state.cyWindow, state.cyClient, pos.cySource, pos.sMagnification, pos.fCrosshatch);
  // The pointer's pixel stays at the upper-left: a cut row is the lowest.
  const LONG yShift = y.cWindow - y.cClient;
  ViewPlan plan{};
  plan.aptlBlt[0] = {0, yShift};
  plan.aptlBlt[1] = {x.cClient, y.cWindow};
  plan.aptlBlt[2] = {ptlPointer.x, Add32(Add32(ptlPointer.y, -y.cSource), 1)};
  plan.aptlBlt[3] = {Add32(ptlPointer.x, x.cSource), Add32(ptlPointer.y, 1)};
  plan.fCrosshatch = pos.fCrosshatch;
  if (pos.fCrosshatch != 0) plan.aGridLines = GridLineList(pos.sMagnification, x.cClient, y.cClient, yShift);
  return plan;
}
