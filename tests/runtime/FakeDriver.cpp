/*
 * Simulates a display in memory, with input and time both driven by one event queue. PollEvent
 * hands out an event only once the clock has reached its stamp, while WaitEvent first moves the
 * clock there. The window calls record their state in a map of surfaces and a bottom-first stack,
 * from which ScreenAt composes a pixel and ReadScreen a rectangle. A surface shows only if it was
 * presented after its last configure.
 */
#include "FakeDriver.h"

#include <algorithm>

#include "gfx/Rect.h"

namespace pm::test {

void FakeDriver::Queue(InputEvent e) {
  // Later button and key events are stamped with this position, so it follows the moves as queued,
  // not as delivered.
  if (e.kind == InputKind::PointerMove) m_queuePt = e.pt;
  m_events.push_back(std::move(e));
}

bool FakeDriver::Advance() {
  // Also false when the next event is already due. With the clock at 1000 and an event at 1050,
  // PollEvent gives nothing until this has set the clock to 1050.
  if (m_events.empty() || m_events.front().timeMs <= m_clock) return false;
  m_clock = m_events.front().timeMs;
  return true;
}

std::optional<InputEvent> FakeDriver::PollEvent() {
  // What lies in the future has not happened yet.
  if (m_events.empty() || m_events.front().timeMs > m_clock) return std::nullopt;
  InputEvent e = std::move(m_events.front());
  m_events.pop_front();
  m_pointer = e.pt;
  m_clock = std::max(m_clock, e.timeMs);
  return e;
}

std::optional<InputEvent> FakeDriver::WaitEvent(std::optional<std::uint64_t>) {
  // An empty queue ends the input instead of blocking, since nothing else could add an event
  // during the wait.
  if (m_events.empty()) return InputEvent{InputKind::EndOfInput, m_pointer, 0, {}, m_clock};
  Advance();
  return PollEvent();
}

void FakeDriver::CreateTopLevel(SurfaceId id, const TopLevelInfo &) {
  m_tops[id] = {};
  m_stack.push_back(id);
}

void FakeDriver::DestroyTopLevel(SurfaceId id) {
  m_tops.erase(id);
  std::erase(m_stack, id);
}

void FakeDriver::ConfigureTopLevel(SurfaceId id, const RECTL &rect, bool visible) {
  auto &t = m_tops[id];
  t.rect = rect;
  t.visible = visible;
  t.surface = nullptr;  // may have been resized; valid again at the next Present
}

void FakeDriver::RestackTopLevel(SurfaceId id, SurfaceId below) {
  std::erase(m_stack, id);
  // Searched after the erase, which would invalidate the iterator. Zero means the bottom;
  // otherwise below must be in the stack and differ from id. Restacking 1 above 2 in {1, 2, 3}
  // gives {2, 1, 3}.
  auto at = below == 0 ? m_stack.begin() : std::find(m_stack.begin(), m_stack.end(), below) + 1;
  m_stack.insert(at, id);
}

void FakeDriver::Present(SurfaceId id, const Surface &surface, const RECTL &damaged) {
  auto &t = m_tops[id];
  t.surface = &surface;
  ++t.presents;
  presented.push_back(damaged);
}

Pixel FakeDriver::ScreenAt(LONG x, LONG y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
  // Walks from the top down, so the first visible, presented surface covering the point decides
  // the pixel.
  for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
    const TopLevel &t = m_tops.at(*it);
    if (!t.visible || !t.surface || !RectContains(t.rect, {x, y})) continue;
    return t.surface->At(x - t.rect.xLeft, y - t.rect.yBottom);
  }
  return Wallpaper(x, y);
}

void FakeDriver::ReadScreen(const RECTL &rect, Surface &out) {
  out.Resize(static_cast<LONG>(RectWidth(rect)), static_cast<LONG>(RectHeight(rect)));
  for (LONG y = 0; y < out.Height(); ++y) {
    for (LONG x = 0; x < out.Width(); ++x) out.Set(x, y, ScreenAt(rect.xLeft + x, rect.yBottom + y));
  }
}

}  // namespace pm::test
