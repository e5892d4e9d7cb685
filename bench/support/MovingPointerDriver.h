// SPDX-License-Identifier: MIT
// The headless desktop with pointer moves handed in by a benchmark, one
// event per move, so that each iteration is exactly one view update.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "display/DisplayDriver.h"
#include "drivers/headless/HeadlessConfig.h"
#include "drivers/headless/HeadlessDriver.h"

namespace bench {

// Answers for pointer position, input events and time from its own fields, and hands windows,
// presentation and screen reads to a wrapped headless driver. MoveTo stores a place and raises a
// flag; the next PollEvent or WaitEvent turns that flag into one event and lowers it. The inner
// driver is never polled here, so events come from MoveTo alone.
class MovingPointerDriver : public pm::DisplayDriver {
 public:
  MovingPointerDriver() : m_inner(pm::HeadlessConfig{}) {}

  // A second call before the next poll overwrites the first, so the two yield one event, at the
  // later place. PointerPos reports the new place at once, before the event is taken.
  void MoveTo(POINTL pt) {
    m_pointer = pt;
    m_pending = true;
  }

  std::string DisplayName() const override { return m_inner.DisplayName(); }
  LONG ScreenWidth() const override { return m_inner.ScreenWidth(); }
  LONG ScreenHeight() const override { return m_inner.ScreenHeight(); }
  void CreateTopLevel(pm::SurfaceId id, const pm::TopLevelInfo &info) override { m_inner.CreateTopLevel(id, info); }
  void DestroyTopLevel(pm::SurfaceId id) override { m_inner.DestroyTopLevel(id); }
  void ConfigureTopLevel(pm::SurfaceId id, const RECTL &rect, bool visible, POINTL pictureAt) override {
    m_inner.ConfigureTopLevel(id, rect, visible, pictureAt);
  }
  void RestackTopLevel(pm::SurfaceId id, pm::SurfaceId below) override { m_inner.RestackTopLevel(id, below); }
  void Present(pm::SurfaceId id, const pm::Surface &surface, const RECTL &damaged) override {
    m_inner.Present(id, surface, damaged);
  }
  void DescribeTopLevel(pm::SurfaceId id, const pm::TopLevelInfo &info) override { m_inner.DescribeTopLevel(id, info); }
  void SetTopLevelIcon(pm::SurfaceId id, const pm::Surface &icon) override { m_inner.SetTopLevelIcon(id, icon); }
  void ReadScreen(const RECTL &rect, pm::Surface &out) override { m_inner.ReadScreen(rect, out); }
  void WatchScreenArea(const RECTL &area) override { m_inner.WatchScreenArea(area); }
  POINTL PointerPos() const override { return m_pointer; }
  void GrabPointer(bool grab) override { m_inner.GrabPointer(grab); }
  // The clock steps before it stamps the event: the first carries time 1, the second 2, and NowMs
  // then agrees with the last one.
  std::optional<pm::InputEvent> PollEvent() override {
    if (!m_pending) return std::nullopt;
    m_pending = false;
    return pm::InputEvent{pm::InputKind::PointerMove, m_pointer, 0, {}, ++m_now};
  }
  // Ignores the timeout and never blocks: with no move pending it returns empty at once.
  std::optional<pm::InputEvent> WaitEvent(std::optional<std::uint64_t>) override { return PollEvent(); }
  std::uint64_t NowMs() const override { return m_now; }

 private:
  pm::HeadlessDriver m_inner;
  POINTL m_pointer{100, 200};
  bool m_pending = false;
  std::uint64_t m_now = 0;
};

}  // namespace bench
