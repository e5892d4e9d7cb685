// SPDX-License-Identifier: MIT
#include "DriverSpy.h"

#include <cstdlib>

namespace pm::test {

Pixel DriverSpy::ScreenAt(LONG x, LONG y) {
  // The right and top edges are exclusive, so this reads a single pixel, which lands at (0, 0) of
  // the scratch surface.
  m_real->ReadScreen({x, y, x + 1, y + 1}, m_pixel);
  return m_pixel.At(0, 0);
}

bool DriverSpy::Settle(std::uint64_t ms) {
  // Read before waiting, because taking an event from the driver can already move its pointer.
  const POINTL before = m_real->PointerPos();
  auto e = m_real->WaitEvent(ms);
  if (!e) return false;
  // Only the first kept event sets this. With the pointer at (0, 0) and moves to (5, 5) and (9, 9)
  // kept, PointerPos stays at (0, 0), then gives (5, 5) after the first poll; once the queue is
  // empty the driver answers again.
  if (m_settled.empty()) m_handedOut = before;
  m_settled.push_back(std::move(*e));
  return true;
}

std::optional<InputEvent> DriverSpy::PollEvent() {
  if (m_settled.empty()) return m_real->PollEvent();
  InputEvent e = std::move(m_settled.front());
  m_settled.pop_front();
  m_handedOut = e.pt;
  return e;
}

std::optional<InputEvent> DriverSpy::WaitEvent(std::optional<std::uint64_t> timeoutMs) {
  if (m_settled.empty()) return m_real->WaitEvent(timeoutMs);
  // Kept input is older than anything the driver still holds, so it goes first and the timeout
  // plays no part.
  return PollEvent();
}

void DriverSpy::CreateTopLevel(SurfaceId id, const TopLevelInfo &info) {
  created.push_back(info.kind);
  m_tops[id] = {};
  m_real->CreateTopLevel(id, info);
}

void DriverSpy::DestroyTopLevel(SurfaceId id) {
  // The notes in described are left alone, so a test can still read them after the surface is
  // gone.
  m_tops.erase(id);
  icons.erase(id);
  m_real->DestroyTopLevel(id);
}

void DriverSpy::ConfigureTopLevel(SurfaceId id, const RECTL &rect, bool visible, POINTL pictureAt) {
  TopLevel &t = m_tops[id];
  t.rect = rect;
  t.visible = visible;
  t.surface = nullptr;  // may be resized; valid again at the next Present
  t.pictureAt = pictureAt;
  m_real->ConfigureTopLevel(id, rect, visible, pictureAt);
}

void DriverSpy::Present(SurfaceId id, const Surface &surface, const RECTL &damaged) {
  TopLevel &t = m_tops[id];
  // Only the address is kept, so the surface must outlive its use through TopLevels.
  // SetTopLevelIcon, by contrast, stores a copy.
  t.surface = &surface;
  ++t.presents;
  presented.push_back(damaged);
  m_real->Present(id, surface, damaged);
}

void DriverSpy::DescribeTopLevel(SurfaceId id, const TopLevelInfo &info) {
  described[id] = info;
  m_real->DescribeTopLevel(id, info);
}

void DriverSpy::SetTopLevelIcon(SurfaceId id, const Surface &icon) {
  icons[id] = icon;
  m_real->SetTopLevelIcon(id, icon);
}

void DriverSpy::GrabPointer(bool grab) {
  m_grabbed = grab;
  m_real->GrabPointer(grab);
}

}  // namespace pm::test

namespace pm::test {

TestDesktop MakeTestDesktop(LONG width, LONG height) {
  HeadlessConfig config;
  config.width = width;
  config.height = height;
  // The panels a test asks for, as the desktop's own setting names them.
  if (const char *struts = std::getenv("PM_HEADLESS_STRUTS")) {
    // With the variable unset, or a value that yields no area, the configuration keeps its own
    // work area.
    if (const auto area = ParseStruts(struts, width, height)) config.workArea = *area;
  }
  auto memory = std::make_unique<MemoryInput>(POINTL{0, 0});
  TestDesktop desktop;
  // The raw pointers are taken before each move empties its unique_ptr. The spy ends up owning the
  // driver, which takes over the input, so they are usable only while desktop.spy lives.
  desktop.input = memory.get();
  auto real = std::make_unique<HeadlessDriver>(config, std::move(memory), HeadlessDriver::Delivery::Poll);
  desktop.headless = real.get();
  desktop.spy = std::make_unique<DriverSpy>(std::move(real));
  desktop.driver = desktop.spy.get();
  return desktop;
}

}  // namespace pm::test
