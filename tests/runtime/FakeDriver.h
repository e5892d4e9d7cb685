// A display driver for tests: a small screen whose wallpaper tells every
// pixel apart, top-level surfaces composed over it as they were last
// presented, input the test queues up, and a clock that only the test's
// events move. It records what the window system asked of it.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "display/DisplayDriver.h"
#include "gfx/Surface.h"

namespace pm::test {

class FakeDriver : public DisplayDriver {
 public:
  FakeDriver(LONG width = 320, LONG height = 240) : m_width(width), m_height(height) {}

  static Pixel Wallpaper(LONG x, LONG y) {
    return (static_cast<Pixel>(x & 0xFFF) << 12 | static_cast<Pixel>(y & 0xFFF)) ^ 0x5A5A5Au;
  }

  // Queued input; each event is stamped with the clock when queued.
  void Move(LONG x, LONG y) { Queue({InputKind::PointerMove, {x, y}, 0, {}, m_queueClock}); }
  void Press(int button = 1) { Queue({InputKind::ButtonDown, m_queuePt, button, {}, m_queueClock}); }
  void Release(int button = 1) { Queue({InputKind::ButtonUp, m_queuePt, button, {}, m_queueClock}); }
  void Click(int button = 1) {
    Press(button);
    Release(button);
  }
  void Key(const char *name) { Queue({InputKind::Key, m_queuePt, 0, name, m_queueClock}); }
  void Close() { Queue({InputKind::CloseRequest, m_queuePt, 0, {}, m_queueClock}); }
  void End() { Queue({InputKind::EndOfInput, m_queuePt, 0, {}, m_queueClock}); }
  void Wait(std::uint64_t ms) { m_queueClock += ms; }
  std::size_t Pending() const { return m_events.size(); }
  // Moves the clock to the next queued event, if it lies ahead; an event
  // is handed out only once the clock has reached it.
  bool Advance();

  struct TopLevel {
    RECTL rect{0, 0, 0, 0};
    bool visible = false;
    const Surface *surface = nullptr;
    int presents = 0;
  };
  const std::map<SurfaceId, TopLevel> &TopLevels() const { return m_tops; }
  const std::vector<SurfaceId> &Stacking() const { return m_stack; }  // bottom first
  bool Grabbed() const { return m_grabbed; }
  std::vector<RECTL> presented;  // every damaged rectangle, in order
  std::map<SurfaceId, Surface> icons;

  // The screen as the user would see it.
  Pixel ScreenAt(LONG x, LONG y) const;

  std::string DisplayName() const override { return "headless"; }
  LONG ScreenWidth() const override { return m_width; }
  LONG ScreenHeight() const override { return m_height; }
  void CreateTopLevel(SurfaceId id, const TopLevelInfo &) override;
  void DestroyTopLevel(SurfaceId id) override;
  void ConfigureTopLevel(SurfaceId id, const RECTL &rect, bool visible) override;
  void RestackTopLevel(SurfaceId id, SurfaceId below) override;
  void Present(SurfaceId id, const Surface &surface, const RECTL &damaged) override;
  void SetTopLevelIcon(SurfaceId id, const Surface &icon) override { icons[id] = icon; }
  void ReadScreen(const RECTL &rect, Surface &out) override;
  POINTL PointerPos() const override { return m_pointer; }
  void GrabPointer(bool grab) override { m_grabbed = grab; }
  std::optional<InputEvent> PollEvent() override;
  std::optional<InputEvent> WaitEvent(std::optional<std::uint64_t> timeoutMs) override;
  std::uint64_t NowMs() const override { return m_clock; }

 private:
  void Queue(InputEvent e);

  LONG m_width, m_height;
  std::map<SurfaceId, TopLevel> m_tops;
  std::vector<SurfaceId> m_stack;
  std::deque<InputEvent> m_events;
  POINTL m_pointer{0, 0};
  POINTL m_queuePt{0, 0};
  std::uint64_t m_clock = 1000;
  std::uint64_t m_queueClock = 1000;
  bool m_grabbed = false;
};

}  // namespace pm::test
