// SPDX-License-Identifier: MIT
// The headless desktop: the display the runtime gets when none is named.
//
// Nothing here touches a real screen. The screen is a framebuffer made of
// the wallpaper and the top-level windows' presented pixels (HeadlessScreen);
// input comes from a script (ScriptPlayer), which alone moves a virtual
// clock; screenshots are PNG files written when the script says `shot`.
//
// Input comes in one of two ways. Delivery::Idle, a session's: events are
// handed out one per WaitEvent, only when the runtime is idle, so by the
// time a `shot` runs every paint has landed; PollEvent never has anything.
// Delivery::Poll, as a real display delivers: PollEvent hands out every
// event whose virtual time has come, between the runtime's other work, and
// WaitEvent (or Advance) moves the clock on to the next. Either way a
// WaitEvent whose timeout ends before the next action advances the clock
// to the timeout and returns nothing, so the runtime's timers fire at
// their virtual times, and shots are taken only in a wait. A `choose`
// (MenuChoice), when its time comes, asks the window system where each
// item is and clicks there, its clicks handed out by PollEvent in either
// delivery, as fast as the runtime takes them. The pointer starts at the
// screen's centre and follows the delivered events; a grab is only
// recorded.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "display/DisplayDriver.h"
#include "display/QuitSignals.h"
#include "drivers/headless/HeadlessConfig.h"
#include "drivers/headless/HeadlessScreen.h"
#include "drivers/headless/InputSource.h"
#include "drivers/headless/MenuChoice.h"
#include "drivers/headless/ScriptPlayer.h"
#include "gfx/Surface.h"

namespace pm {

class HeadlessDriver final : public DisplayDriver {
 public:
  // Loads the wallpaper and opens the script (a pipe waits for its writer).
  // Throws DisplayError naming the setting that failed. Script errors go to
  // `errors`; without, to standard error.
  explicit HeadlessDriver(const HeadlessConfig &config, ErrorLines errors = {});
  enum class Delivery { Idle, Poll };
  // Input from `input` instead of the configured script.
  HeadlessDriver(const HeadlessConfig &config, std::unique_ptr<InputSource> input, Delivery delivery);

  // Every headless desktop shares one name.
  std::string DisplayName() const override { return "headless"; }
  LONG ScreenWidth() const override { return m_screen.Width(); }
  LONG ScreenHeight() const override { return m_screen.Height(); }
  int UiScale() const override { return m_uiScale; }
  std::vector<RECTL> WorkAreas() const override { return {m_workArea}; }

  void CreateTopLevel(SurfaceId id, const TopLevelInfo &info) override;
  void DestroyTopLevel(SurfaceId id) override;
  void ConfigureTopLevel(SurfaceId id, const RECTL &rect, bool visible, POINTL pictureAt) override;
  void RestackTopLevel(SurfaceId id, SurfaceId below) override;
  void Present(SurfaceId id, const Surface &surface, const RECTL &damaged) override;

  void ReadScreen(const RECTL &rect, Surface &out) override;

  POINTL PointerPos() const override { return m_pointer; }
  void GrabPointer(bool grab) override { m_grabbed = grab; }
  bool PointerGrabbed() const { return m_grabbed; }

  std::optional<InputEvent> PollEvent() override;
  std::optional<InputEvent> WaitEvent(std::optional<std::uint64_t> timeoutMs) override;
  // Poll delivery: when no event is due, the clock moves to the next
  // action (taking a shot it reaches). False when an event is already due
  // or nothing is queued.
  bool Advance();

  void SetMenuItemFinder(MenuItemFinder *finder) override { m_finder = finder; }

  std::uint64_t NowMs() const override { return m_now; }

  // Bottom to top, for tests.
  std::vector<SurfaceId> StackingOrder() const { return m_screen.StackingOrder(); }

 private:
  void TakeShot(const ScriptAction &shot);
  ScriptAction &Pending();
  InputEvent Deliver(ScriptAction &action);
  void BeginChoice(const ScriptAction &choose);
  // The choice's next click, stamped as delivered.
  std::optional<InputEvent> Click();
  // A quit signal's close, once one came.
  std::optional<InputEvent> Quit();

  QuitSignals m_quit;  // first: the script's reader waits on it
  HeadlessScreen m_screen;
  std::string m_shots;  // the folder of shots named without one
  int m_uiScale = 1;
  RECTL m_workArea;
  POINTL m_pointer;
  std::unique_ptr<InputSource> m_input;
  Delivery m_delivery = Delivery::Idle;
  std::optional<ScriptAction> m_pending;
  std::uint64_t m_now = 0;
  bool m_grabbed = false;
  MenuChoice m_choice;
  MenuItemFinder *m_finder = nullptr;
  Surface m_shot;  // reused for every screenshot
};

}  // namespace pm
