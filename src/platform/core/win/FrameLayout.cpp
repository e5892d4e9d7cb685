// SPDX-License-Identifier: MIT
#include "core/win/FrameLayout.h"

#include "core/win/FrameProc.h"
#include "core/win/WindowSystem.h"
#include "gfx/Rect.h"

namespace pm {

namespace {

Window *ChildById(const Window &frame, USHORT id) {
  for (Window *c : frame.Children()) {
    if (c->Id() == id) return c;
  }
  return nullptr;
}

}  // namespace

// Reads the flags stored in the frame's words at creation. A sizing border wins when several
// border flags are set.
LONG FrameLayout::Border(const Window &frame) const {
  const ULONG fcf = FrameCreateFlags(frame);
  if (fcf & FCF_SIZEBORDER) return m_ws.SysValues().SizeBorder();
  if (fcf & (FCF_BORDER | FCF_DLGBORDER)) return m_ws.SysValues().Query(SV_CXBORDER);
  return 0;
}

void FrameLayout::Place(Window *control, const RECTL &rect) {
  if (!control) return;
  // A frame smaller than its borders gives an inverted rectangle: width 6 with a border of 4 runs
  // from 4 to 2. The size is then 0, not negative.
  const LONG cx = std::max<LONG>(0, static_cast<LONG>(RectWidth(rect)));
  const LONG cy = std::max<LONG>(0, static_cast<LONG>(RectHeight(rect)));
  m_ws.Placer().SetPos(control->Handle(), 0, rect.xLeft, rect.yBottom, cx, cy, SWP_MOVE | SWP_SIZE | SWP_NOADJUST);
}

// With a 200 by 100 frame, a border of 4 and a title height of 20, the title row takes y 76 to 96:
// the system menu a square at x 4 to 24, the title bar x 24 to 196. The client gets x 4 to 196, y
// 4 to 76.
void FrameLayout::Format(Window &frame) {
  if (frame.HasStyle(WS_MINIMIZED)) return;
  const HWND hwnd = frame.Handle();
  const LONG b = Border(frame);
  RECTL inside{b, b, frame.Cx() - b, frame.Cy() - b};
  Window *titleBar = ChildById(frame, FID_TITLEBAR);
  Window *sysMenu = ChildById(frame, FID_SYSMENU);
  // Either control alone is enough to take the row away from the client.
  if (titleBar || sysMenu) {
    const LONG h = m_ws.SysValues().TitleBarHeight();
    const RECTL row{inside.xLeft, inside.yTop - h, inside.xRight, inside.yTop};
    LONG left = row.xLeft;
    if (sysMenu) {
      Place(sysMenu, {left, row.yBottom, left + h, row.yTop});
      left += h;
    }
    // Placing a control sends it messages; the frame may be gone after.
    if (!m_ws.Tree().Find(hwnd)) return;
    // Looked up again because messages sent while placing the menu may have destroyed the title
    // bar, leaving the earlier pointer stale.
    if ((titleBar = ChildById(frame, FID_TITLEBAR))) Place(titleBar, {left, row.yBottom, row.xRight, row.yTop});
    if (!m_ws.Tree().Find(hwnd)) return;
    inside.yTop = row.yBottom;
  }
  // The client goes last, once the title row is taken off. Without a client child, Place returns
  // at once.
  Place(ChildById(frame, FID_CLIENT), inside);
}

USHORT FrameLayout::EdgesAt(const Window &frame, POINTL pt) const {
  const LONG b = Border(frame);
  // A frame without a border has no edge to drag, and the corner test below must not run on the
  // title height alone.
  if (b == 0) return 0;
  // Near a corner, the two sides it joins move together.
  const LONG corner = b + m_ws.SysValues().TitleBarHeight();
  USHORT edges = 0;
  const bool nearLeft = pt.x < corner, nearRight = pt.x >= frame.Cx() - corner;
  const bool nearBottom = pt.y < corner, nearTop = pt.y >= frame.Cy() - corner;
  const bool inLeft = pt.x < b, inRight = pt.x >= frame.Cx() - b;
  const bool inBottom = pt.y < b, inTop = pt.y >= frame.Cy() - b;
  // Being near a corner is not enough; the point must lie on the border itself. With a border of 4
  // and a title height of 20, (10,10) gives 0.
  if (!(inLeft || inRight || inBottom || inTop)) return 0;
  // On a 200 by 100 frame with those sizes the corner reaches 24, so (10,2) gives TF_LEFT and
  // TF_BOTTOM, while (100,2) gives TF_BOTTOM alone.
  if (inLeft || ((inTop || inBottom) && nearLeft)) edges |= TF_LEFT;
  if (inRight || ((inTop || inBottom) && nearRight)) edges |= TF_RIGHT;
  if (inBottom || ((inLeft || inRight) && nearBottom)) edges |= TF_BOTTOM;
  if (inTop || ((inLeft || inRight) && nearTop)) edges |= TF_TOP;
  return edges;
}

}  // namespace pm
