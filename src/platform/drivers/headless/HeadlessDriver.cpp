// SPDX-License-Identifier: MIT
#include "drivers/headless/HeadlessDriver.h"

#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "display/DisplayError.h"
#include "display/DriverFactory.h"
#include "gfx/Png.h"
#include "gfx/Wallpaper.h"

namespace pm {

namespace {

// A script's waits add up to any sum: the clock stops at its end rather than
// wrap round to a time before the last event, which would make two presses
// far apart look like a double click.
std::uint64_t Later(std::uint64_t now, std::uint64_t delay) {
  // Comparing the delay with the room left keeps the test itself from overflowing.
  return delay > std::numeric_limits<std::uint64_t>::max() - now ? std::numeric_limits<std::uint64_t>::max()
                                                                 : now + delay;
}

void ToStandardError(const std::string &line) { std::fprintf(stderr, "zoomlet: %s\n", line.c_str()); }

// A PNG of another size is tiled from the upper-left corner, so no more of
// it than the screen's size is ever read.
Surface LoadWallpaper(const HeadlessConfig &config) {
  Surface screen(config.width, config.height);
  if (config.wallpaper.empty()) {
    DrawWallpaper(screen);
    return screen;
  }
  Surface tile;
  try {
    ReadPng(config.wallpaper, tile, config.width, config.height);
  } catch (const PngError &e) {
    // Picture errors become DisplayError here, so a caller has one type to catch at startup, and
    // the message names the setting.
    throw DisplayError(std::string("PM_HEADLESS_WALLPAPER: ") + e.what());
  }
  // The tiling below divides by the tile's width and height, so neither may be zero.
  if (tile.Empty()) throw DisplayError("PM_HEADLESS_WALLPAPER: " + config.wallpaper + ": the picture is empty");
  // Both surfaces are walked top row first. With a tile 32 rows high, screen row 70 copies tile
  // row 70 % 32 = 6.
  for (LONG row = 0; row < screen.Height(); ++row) {  // rows counted from the top
    const Pixel *in =
        tile.Data() + static_cast<std::size_t>(row % tile.Height()) * static_cast<std::size_t>(tile.Width());
    Pixel *out = screen.Data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(screen.Width());
    for (LONG x = 0; x < screen.Width(); ++x) out[x] = in[x % tile.Width()];
  }
  return screen;
}

// No path means no script, returned as nullopt; a path that cannot be opened throws instead.
// `endOn` is the quit pipe's reading end, handed to the reader before anything is read.
std::optional<LineReader> OpenScript(const std::string &path, int endOn) {
  if (path.empty()) return std::nullopt;
  try {
    LineReader reader = LineReader::Open(path);
    reader.EndOn(endOn);
    return reader;
  } catch (const std::system_error &e) {
    throw DisplayError("PM_HEADLESS_INPUT: cannot read \"" + path + "\": " + e.code().message());
  } catch (const std::invalid_argument &e) {
    throw DisplayError("PM_HEADLESS_INPUT: cannot read \"" + path + "\": " + e.what());
  }
}

// An empty or inverted rectangle, such as the config's default of all zeros, stands for the whole
// screen.
RECTL WorkAreaOf(const HeadlessConfig &config) {
  const RECTL &w = config.workArea;
  return w.xLeft < w.xRight && w.yBottom < w.yTop ? w : RECTL{0, 0, config.width, config.height};
}

}  // namespace

// Members initialize in the order the header declares them: m_quit must exist before its
// descriptor goes to OpenScript, and m_pointer before the player takes it. Delivery stays Idle.
HeadlessDriver::HeadlessDriver(const HeadlessConfig &config, ErrorLines errors)
    : m_screen(LoadWallpaper(config)),
      m_shots(config.shots),
      m_uiScale(config.uiScale),
      m_workArea(WorkAreaOf(config)),
      m_pointer{config.width / 2, config.height / 2},
      m_input(std::make_unique<ScriptPlayer>(OpenScript(config.input, m_quit.Fd()), config.input,
                                             RECTL{0, 0, config.width, config.height}, m_pointer,
                                             errors ? errors : ToStandardError)),
      m_choice(errors ? errors : ToStandardError) {}

// config.input is not opened here; the driver takes ownership of `input`.
HeadlessDriver::HeadlessDriver(const HeadlessConfig &config, std::unique_ptr<InputSource> input, Delivery delivery)
    : m_screen(LoadWallpaper(config)),
      m_shots(config.shots),
      m_uiScale(config.uiScale),
      m_workArea(WorkAreaOf(config)),
      m_pointer{config.width / 2, config.height / 2},
      m_input(std::move(input)),
      m_delivery(delivery),
      m_choice(ToStandardError) {}

void HeadlessDriver::CreateTopLevel(SurfaceId id, const TopLevelInfo &) { m_screen.Add(id); }
void HeadlessDriver::DestroyTopLevel(SurfaceId id) { m_screen.Remove(id); }
void HeadlessDriver::ConfigureTopLevel(SurfaceId id, const RECTL &rect, bool visible, POINTL pictureAt) {
  m_screen.Configure(id, rect, visible, pictureAt);
}
void HeadlessDriver::RestackTopLevel(SurfaceId id, SurfaceId below) { m_screen.Restack(id, below); }
void HeadlessDriver::Present(SurfaceId id, const Surface &surface, const RECTL &damaged) {
  m_screen.Present(id, surface, damaged);
}

void HeadlessDriver::ReadScreen(const RECTL &rect, Surface &out) { m_screen.Read(rect, out); }

// Looks at the next action without consuming it: it stays in m_pending, with whatever delay is
// left, until a caller resets it. The reference points into m_pending, so it must not be used
// after that reset.
ScriptAction &HeadlessDriver::Pending() {
  if (!m_pending) m_pending = m_input->Next();
  return *m_pending;
}

// `action` is the one held in m_pending, so its event is moved out before the reset destroys it.
// The time stamp is the clock at delivery, and PointerPos follows from here.
InputEvent HeadlessDriver::Deliver(ScriptAction &action) {
  InputEvent event = std::move(action.event);
  m_pending.reset();
  event.timeMs = m_now;
  m_pointer = event.pt;
  return event;
}

// The labels are handed over before the reset, since `choose` refers into m_pending.
void HeadlessDriver::BeginChoice(const ScriptAction &choose) {
  m_pointer = choose.event.pt;
  m_choice.Begin(choose.labels);
  m_pending.reset();
}

// nullopt means that the choice has no click to give now, and callers then go on to other input.
// The clock does not move between clicks.
std::optional<InputEvent> HeadlessDriver::Click() {
  std::optional<InputEvent> click = m_choice.Next(m_finder);
  if (!click) return std::nullopt;
  click->timeMs = m_now;
  m_pointer = click->pt;
  return click;
}

// Taken clears its note, so several signals that arrive between two calls produce a single close
// request.
std::optional<InputEvent> HeadlessDriver::Quit() {
  if (!m_quit.Taken()) return std::nullopt;
  InputEvent close;
  close.kind = InputKind::CloseRequest;
  close.pt = m_pointer;
  close.timeMs = m_now;
  return close;
}

std::optional<InputEvent> HeadlessDriver::PollEvent() {
  // A choice's clicks come before a quit signal and before the next scripted action, here as in
  // WaitEvent. Both are checked ahead of the delivery test, so they reach an Idle session too.
  if (auto click = Click()) return click;
  if (auto close = Quit()) return close;
  if (m_delivery != Delivery::Poll) return std::nullopt;
  for (;;) {
    ScriptAction &next = Pending();
    if (next.kind == ScriptAction::Kind::End) {
      m_pending.reset();  // memory input may get more
      return std::nullopt;
    }
    // Polling does not move the clock; an action with delay left waits for WaitEvent or Advance to
    // use it up.
    if (next.delayMs > 0) return std::nullopt;
    if (next.kind == ScriptAction::Kind::Choose) {
      BeginChoice(next);
      if (auto click = Click()) return click;
      // The choice gave no click, so the action after it is looked at in the same call.
      continue;
    }
    // Anything else, a shot included, stays pending for a wait or Advance to carry out.
    if (next.kind != ScriptAction::Kind::Event) return std::nullopt;
    return Deliver(next);
  }
}

bool HeadlessDriver::Advance() {
  if (m_choice.Active()) return false;  // its clicks are due
  ScriptAction &next = Pending();
  if (next.kind == ScriptAction::Kind::End) {
    m_pending.reset();
    return false;
  }
  const bool event = next.kind == ScriptAction::Kind::Event || next.kind == ScriptAction::Kind::Choose;
  // An event already due must be taken through PollEvent before the clock may move past it.
  if (event && next.delayMs == 0) return false;
  // Zeroing the delay as it is added makes the event due for PollEvent and keeps a second Advance
  // from counting it twice.
  m_now += std::exchange(next.delayMs, 0);
  if (next.kind == ScriptAction::Kind::Shot) TakeShot(next);
  // An event or choice stays pending for PollEvent to hand out; other actions are finished here.
  if (!event) m_pending.reset();
  return true;
}

// The timeout is one budget spread over every action passed. With 100 ms, a shot after 30 and an
// event 200 later: the clock moves 30, the shot is taken and 70 is left; 70 is less than 200, so
// the clock moves 70 more, the event keeps 130, and nothing is returned.
std::optional<InputEvent> HeadlessDriver::WaitEvent(std::optional<std::uint64_t> timeoutMs) {
  std::optional<std::uint64_t> left = timeoutMs;
  for (;;) {
    if (auto click = Click()) return click;
    if (auto close = Quit()) return close;
    ScriptAction &next = Pending();
    // The comparison is strict, so an action falling exactly at the timeout is still carried out
    // in this call.
    if (left && *left < next.delayMs) {
      m_now = Later(m_now, *left);
      next.delayMs -= *left;
      return std::nullopt;
    }
    m_now = Later(m_now, next.delayMs);
    if (left) *left -= next.delayMs;
    // The time is already on the clock, so it must not be counted again if the action is looked at
    // later.
    next.delayMs = 0;
    if (next.kind == ScriptAction::Kind::End) {
      m_pending.reset();  // a script's input ends for good; memory input may get more
      InputEvent end;
      end.kind = InputKind::EndOfInput;
      end.pt = m_pointer;
      end.timeMs = m_now;
      return end;
    }
    if (next.kind == ScriptAction::Kind::Event) return Deliver(next);
    if (next.kind == ScriptAction::Kind::Choose) {
      BeginChoice(next);
      continue;
    }
    if (next.kind == ScriptAction::Kind::Shot) TakeShot(next);
    // The action is used up, and the loop goes on with whatever budget remains.
    m_pending.reset();
  }
}

// With the folder "out", "a.png" is written to "out/a.png", while "/tmp/a.png" is used as it
// stands.
void HeadlessDriver::TakeShot(const ScriptAction &shot) {
  const std::string path = shot.file.starts_with('/') || m_shots.empty() ? shot.file : m_shots + "/" + shot.file;
  m_screen.Read({0, 0, m_screen.Width(), m_screen.Height()}, m_shot);
  try {
    WritePng(m_shot, path);
  } catch (const PngError &e) {
    // A screenshot that cannot be written is reported against its script line through the input
    // source, rather than leaving here as a PngError.
    m_input->Fail(shot.line, std::string("shot: ") + e.what());
  }
}

std::unique_ptr<DisplayDriver> MakeHeadlessDriver(const EnvLookup &env) {
  return std::make_unique<HeadlessDriver>(HeadlessConfig::FromEnvironment(env));
}

}  // namespace pm
