// SPDX-License-Identifier: MIT
// The display of the runtime's tests: a real driver, wrapped so that a test
// sees what the window system asked of it. It passes every call on and
// keeps only notes; the screen, the input and the clock are the driver's.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "gfx/Surface.h"
#include "display/DisplayDriver.h"
#include "drivers/headless/HeadlessDriver.h"
#include "drivers/headless/MemoryInput.h"

namespace pm::test {

class DriverSpy final : public DisplayDriver {
 public:
  explicit DriverSpy(std::unique_ptr<DisplayDriver> real) : m_real(std::move(real)) {}

  DisplayDriver &Real() { return *m_real; }

  struct TopLevel {
    RECTL rect{0, 0, 0, 0};
    bool visible = false;
    const Surface *surface = nullptr;  // the last presented, until the next configure
    POINTL pictureAt{0, 0};            // the window's point at the surface's lower-left
    int presents = 0;
  };
  const std::map<SurfaceId, TopLevel> &TopLevels() const { return m_tops; }
  bool Grabbed() const { return m_grabbed; }
  std::vector<TopLevelKind> created;            // in order
  std::map<SurfaceId, TopLevelInfo> described;  // the last told of each, kept after it goes
  std::vector<RECTL> presented;                 // every damaged rectangle, in order
  std::map<SurfaceId, Surface> icons;
  std::vector<RECTL> monitors;       // a test's own, primary first; none: the driver's
  std::vector<RECTL> workAreas;      // the same, for the parts of them left to windows
  MenuItemFinder *finder = nullptr;  // the window system's, while it runs

  // One pixel of the screen, as the driver reads it.
  Pixel ScreenAt(LONG x, LONG y);
  // Waits up to `ms` for input the display has yet to deliver, keeping
  // what comes for the next poll; false when nothing came. Until the kept
  // input is handed out, the pointer is where the last handed out put it.
  bool Settle(std::uint64_t ms);
  // The desktop's own word (a window manager's move of a window), handed
  // out before the display's input.
  void Tell(InputEvent e) {
    if (m_settled.empty()) m_handedOut = m_real->PointerPos();
    e.pt = m_handedOut;
    m_settled.push_back(std::move(e));
  }

  std::string DisplayName() const override { return m_real->DisplayName(); }
  LONG ScreenWidth() const override { return m_real->ScreenWidth(); }
  LONG ScreenHeight() const override { return m_real->ScreenHeight(); }
  std::vector<RECTL> Monitors() const override { return monitors.empty() ? m_real->Monitors() : monitors; }
  std::vector<RECTL> WorkAreas() const override {
    if (!workAreas.empty()) return workAreas;
    return monitors.empty() ? m_real->WorkAreas() : monitors;
  }
  int UiScale() const override { return m_real->UiScale(); }
  void CreateTopLevel(SurfaceId id, const TopLevelInfo &info) override;
  void DestroyTopLevel(SurfaceId id) override;
  void ConfigureTopLevel(SurfaceId id, const RECTL &rect, bool visible, POINTL pictureAt) override;
  void RestackTopLevel(SurfaceId id, SurfaceId below) override { m_real->RestackTopLevel(id, below); }
  void AwaitPlace(SurfaceId id) override { m_real->AwaitPlace(id); }
  void Present(SurfaceId id, const Surface &surface, const RECTL &damaged) override;
  std::pmr::memory_resource *PixelMemory() override { return m_real->PixelMemory(); }
  void WillDraw(SurfaceId id) override { m_real->WillDraw(id); }
  void DescribeTopLevel(SurfaceId id, const TopLevelInfo &info) override;
  void SetTopLevelIcon(SurfaceId id, const Surface &icon) override;
  void ReadScreen(const RECTL &rect, Surface &out) override { m_real->ReadScreen(rect, out); }
  bool CanWatchScreen() const override { return m_real->CanWatchScreen(); }
  void WatchScreenArea(const RECTL &area) override { m_real->WatchScreenArea(area); }
  POINTL PointerPos() const override { return m_settled.empty() ? m_real->PointerPos() : m_handedOut; }
  void GrabPointer(bool grab) override;
  std::optional<InputEvent> PollEvent() override;
  std::optional<InputEvent> WaitEvent(std::optional<std::uint64_t> timeoutMs) override;
  void SetMenuItemFinder(MenuItemFinder *given) override {
    finder = given;
    m_real->SetMenuItemFinder(given);
  }
  std::uint64_t NowMs() const override { return m_real->NowMs(); }

 private:
  std::unique_ptr<DisplayDriver> m_real;
  std::map<SurfaceId, TopLevel> m_tops;
  bool m_grabbed = false;
  Surface m_pixel;
  std::deque<InputEvent> m_settled;
  POINTL m_handedOut{0, 0};
};

// A headless desktop whose input a test queues in memory, delivered by
// poll as a real display delivers it, under a spy.
struct TestDesktop {
  std::unique_ptr<DriverSpy> spy;
  DriverSpy *driver = nullptr;
  HeadlessDriver *headless = nullptr;
  MemoryInput *input = nullptr;
};
TestDesktop MakeTestDesktop(LONG width = 320, LONG height = 240);

}  // namespace pm::test
