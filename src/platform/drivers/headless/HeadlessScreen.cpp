// SPDX-License-Identifier: MIT
#include "drivers/headless/HeadlessScreen.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

#include "gfx/Raster.h"
#include "gfx/Rect.h"
#include "gfx/Stretch.h"

namespace pm {

HeadlessScreen::HeadlessScreen(Surface wallpaper) : m_wallpaper(std::move(wallpaper)) {}

// A linear search through m_stack, whose order is the stacking order: the first window is the
// bottom one and the last the top. The iterator is invalid after an insert or erase.
std::vector<HeadlessScreen::Window>::iterator HeadlessScreen::Find(SurfaceId id) {
  return std::find_if(m_stack.begin(), m_stack.end(), [id](const Window &w) { return w.id == id; });
}

void HeadlessScreen::Add(SurfaceId id) {
  // An id may stand in the stack only once: Find stops at the first match, so Remove would leave a
  // second entry behind.
  if (Find(id) != m_stack.end()) return;
  Window window;
  window.id = id;
  m_stack.push_back(std::move(window));
}

void HeadlessScreen::Remove(SurfaceId id) {
  const auto it = Find(id);
  if (it != m_stack.end()) m_stack.erase(it);
}

void HeadlessScreen::Configure(SurfaceId id, const RECTL &rect, bool visible, POINTL pictureAt) {
  const auto it = Find(id);
  if (it == m_stack.end()) return;
  it->rect = rect;
  it->visible = visible;
  const POINTL was = std::exchange(it->pictureAt, pictureAt);
  // With the offset unchanged, or nothing presented yet, there are no pixels to shift.
  if ((was.x == pictureAt.x && was.y == pictureAt.y) || it->pixels.Empty()) return;
  // Both points lie inside the window, so their distance fits a LONG.
  Surface moved;
  moved.Resize(it->pixels.Width(), it->pixels.Height());
  moved.Fill(0);
  const RECTL all = moved.Bounds();
  // The copy shifts against the change of offset, so each pixel keeps its place in the window.
  // When pictureAt.x goes from 0 to 10, the pixels move by -10, and the strip uncovered at the far
  // side stays 0 until it is presented again.
  raster::CopyRect(moved, {&all, 1}, {was.x - pictureAt.x, was.y - pictureAt.y}, it->pixels, it->pixels.Bounds());
  it->pixels = std::move(moved);
}

void HeadlessScreen::Restack(SurfaceId id, SurfaceId below) {
  if (id == below) return;
  auto it = Find(id);
  // Both ids are checked before the erase, so an unknown `below` leaves the stack as it was
  // instead of losing the window.
  if (it == m_stack.end() || (below != 0 && Find(below) == m_stack.end())) return;
  Window moving = std::move(*it);
  m_stack.erase(it);
  // Looked up only now, as the erase has moved the elements. From [1, 2, 3], Restack(1, 3) first
  // leaves [2, 3] and then inserts after 3, giving [2, 3, 1]; a `below` of 0 puts the window at
  // the bottom.
  const auto at = below == 0 ? m_stack.begin() : Find(below) + 1;
  m_stack.insert(at, std::move(moving));
}

void HeadlessScreen::Present(SurfaceId id, const Surface &surface, const RECTL &damaged) {
  const auto it = Find(id);
  if (it == m_stack.end()) return;
  Surface &copy = it->pixels;
  // A change of size drops the earlier pixels, so whatever lies outside `damaged` stays 0 until a
  // later Present covers it.
  if (copy.Width() != surface.Width() || copy.Height() != surface.Height()) {
    copy.Resize(surface.Width(), surface.Height());
    copy.Fill(0);
  }
  const RECTL all = copy.Bounds();
  const RECTL part = RectIntersection(damaged, all);
  if (!RectEmpty(part)) raster::CopyRect(copy, {&all, 1}, {part.xLeft, part.yBottom}, surface, part);
}

std::vector<SurfaceId> HeadlessScreen::StackingOrder() const {
  std::vector<SurfaceId> order;
  for (const Window &w : m_stack) order.push_back(w.id);
  return order;
}

void HeadlessScreen::Read(const RECTL &rect, Surface &out) const {
  // An inverted rectangle counts as empty instead of giving Resize a negative size.
  const std::int64_t w = std::max<std::int64_t>(0, RectWidth(rect));
  const std::int64_t h = std::max<std::int64_t>(0, RectHeight(rect));
  if (w > std::numeric_limits<LONG>::max() || h > std::numeric_limits<LONG>::max()) {
    throw std::length_error("screen read of more than 2^31 pixels a side");
  }
  out.Resize(static_cast<LONG>(w), static_cast<LONG>(h));
  if (out.Empty()) return;
  // `out` (0, 0) is the screen's (rect.xLeft, rect.yBottom). Every offset
  // below is between two points of `rect`, so it fits a LONG.
  const RECTL all = out.Bounds();
  // Painted from the back: the wallpaper first, then the windows from the bottom of m_stack
  // upwards, so that a higher window overwrites a lower one.
  raster::CopyRect(out, {&all, 1}, {0, 0}, m_wallpaper, rect);
  const RECTL screen = m_wallpaper.Bounds();
  for (const Window &window : m_stack) {
    if (!window.visible || window.pixels.Empty()) continue;
    const RECTL shown = RectIntersection(RectIntersection(window.rect, screen), rect);
    if (RectEmpty(shown)) continue;
    // Turns screen coordinates into those of `out`: when reading from x 100, a window shown from
    // 130 starts at 30.
    const RECTL clip{shown.xLeft - rect.xLeft, shown.yBottom - rect.yBottom, shown.xRight - rect.xLeft,
                     shown.yTop - rect.yBottom};
    // The part of the window's copy that lands on `shown`. A window reaching
    // back further than a LONG can count shows only black there, as its
    // copy cannot reach that far.
    const std::int64_t fromX = std::int64_t{shown.xLeft} - window.rect.xLeft - window.pictureAt.x;
    // Worked out in 64 bits, as a window's rectangle may start far off the screen. With a window
    // at y 200 and a picture offset of 10, a part shown from 260 starts at row 50 of the copy.
    const std::int64_t fromY = std::int64_t{shown.yBottom} - window.rect.yBottom - window.pictureAt.y;
    if (fromX > window.pixels.Width() || fromY > window.pixels.Height()) {
      raster::FillRect(out, {&clip, 1}, clip, 0);
      continue;
    }
    const RECTL from{static_cast<LONG>(fromX), static_cast<LONG>(fromY), static_cast<LONG>(fromX + RectWidth(shown)),
                     static_cast<LONG>(fromY + RectHeight(shown))};
    raster::CopyRect(out, {&clip, 1}, {clip.xLeft, clip.yBottom}, window.pixels, from);
  }
}

}  // namespace pm
