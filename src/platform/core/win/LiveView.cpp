// SPDX-License-Identifier: MIT
#include "core/win/LiveView.h"

#include "gfx/Rect.h"

namespace pm {

// Keeps one screen area watched for one window, with m_hwnd 0 meaning no watch. Watch stores the
// pair but calls the driver only when the area differs, Read passes on the reads of that window
// alone, and Due names it when a change touches the area.
void LiveView::Watch(HWND hwnd, const RECTL &area) {
  if (RectEmpty(area)) {
    Stop();
    return;
  }
  const bool moved = !m_hwnd || area.xLeft != m_area.xLeft || area.yBottom != m_area.yBottom ||
                     area.xRight != m_area.xRight || area.yTop != m_area.yTop;
  m_hwnd = hwnd;
  m_area = area;
  if (moved) m_driver.WatchScreenArea(area);
}

void LiveView::Stop() {
  // A repeated Stop, the destructor's included, tells the driver nothing.
  if (!m_hwnd) return;
  m_hwnd = 0;
  m_area = {0, 0, 0, 0};
  m_driver.WatchScreenArea(m_area);
  m_driver.ExpectRead(m_area, {0, 0});
}

// The program read at the pointer it was handed, which PointerPos still is.
void LiveView::Read(HWND hwnd, const RECTL &rect) {
  if (m_hwnd && hwnd == m_hwnd) m_driver.ExpectRead(rect, m_driver.PointerPos());
}

std::optional<HWND> LiveView::Due(const RECTL &change) const {
  if (!m_hwnd || !RectIntersects(change, m_area)) return std::nullopt;
  return m_hwnd;
}

}  // namespace pm
