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

GridLineList::GridLineList(SHORT sSpacing, SHORT cxClient, SHORT cyClient)
    : sSpacing_(sSpacing),
      cxClient_(cxClient),
      cyClient_(cyClient),
      cHorizontal_(CountGridPositions(sSpacing, static_cast<SHORT>(cyClient - 1))),
      cVertical_(CountGridPositions(sSpacing, static_cast<SHORT>(cxClient - 1))) {}

GridLine GridLineList::operator[](std::size_t i) const {
  const bool fHorizontal = i < cHorizontal_;
  const std::size_t k = fHorizontal ? i : i - cHorizontal_;
  // Below the limit, so it fits 16 bits without wrapping.
  const LONG l = sSpacing_ - 1 + static_cast<LONG>(k) * sSpacing_;
  if (fHorizontal) return {{0, l}, {cxClient_, l}};
  return {{l, 0}, {l, cyClient_}};
}

ViewPlan ComputeViewPlan(const AppState &state, POINTL ptlPointer) {
  const PositionRecord &pos = state.pos;
  ViewPlan plan{};
  plan.aptlBlt[0] = {0, 0};
  plan.aptlBlt[1] = {state.cxClient, state.cyClient};
  plan.aptlBlt[2] = {ptlPointer.x, Add32(Add32(ptlPointer.y, -pos.cySource), 1)};
  plan.aptlBlt[3] = {Add32(ptlPointer.x, pos.cxSource), Add32(ptlPointer.y, 1)};
  plan.fCrosshatch = pos.fCrosshatch;
  if (pos.fCrosshatch != 0) plan.aGridLines = GridLineList(pos.sMagnification, state.cxClient, state.cyClient);
  return plan;
}
