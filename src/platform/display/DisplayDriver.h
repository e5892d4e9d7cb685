// SPDX-License-Identifier: MIT
// The seam between the window system and a display.
//
// The runtime owns windows, messages, painting and input, and draws every
// top-level window into a 32-bit surface of its own; a driver only shows
// those surfaces, reads back screen pixels, and reports input. Coordinates
// are the platform's: pixels, origin at the lower-left of the screen, y up.
// Only a driver converts, inside itself, to whatever its display uses.
#pragma once

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/KeyChord.h"
#include "os2def.h"

namespace pm {

class Surface;

// One top-level window of the runtime, as the display sees it.
using SurfaceId = std::uint32_t;

enum class TopLevelKind { Frame, Icon, Menu, MessageBox };

struct TopLevelInfo {
  TopLevelKind kind = TopLevelKind::Frame;
  std::string title;
  SurfaceId owner = 0;    // a message box is transient for its owner
  bool taskList = false;  // a frame with a visible task-list entry shows in the desktop's taskbar
};

enum class InputKind {
  PointerMove,  // pointer moved to `pt`
  ButtonDown,   // `button` (1, 2, 3) pressed at `pt`
  ButtonUp,
  Key,            // `key` pressed
  CloseRequest,   // the desktop asks every frame to close
  Moved,          // the desktop (a window manager) put top-level `surface` with its lower-left at `at`, `size` large
  Focused,        // the desktop (a window manager) gave the keyboard to top-level `surface`
  EndOfInput,     // nothing more will ever come (headless script finished and closed)
  Dismissed,      // the desktop closed or destroyed message box `surface`: it is answered as its Cancel
  ScreenChanged,  // the screen's pixels in `area` changed (WatchScreenArea)
};

struct InputEvent {
  InputKind kind = InputKind::PointerMove;
  POINTL pt{0, 0};  // screen position of the pointer at the event
  int button = 0;
  KeyChord key;
  std::uint64_t timeMs = 0;   // driver clock, for double-click timing
  std::uint32_t surface = 0;  // Moved, Focused, Dismissed
  POINTL at{0, 0};            // Moved
  POINTL size{0, 0};          // Moved: the size the desktop gives it (0 by 0: its own)
  RECTL area{0, 0, 0, 0};     // ScreenChanged
};

// What a display may ask of the window system: for a script that acts on
// menu items by their labels, as a person finds them on the screen.
class MenuItemFinder {
 public:
  // The middle of the item labelled `label` (its mnemonic's tilde and the
  // spaces around it left out) in the topmost open menu that has one, in
  // screen coordinates; nullopt when no open menu has one.
  virtual std::optional<POINTL> FindMenuItem(std::string_view label) = 0;

 protected:
  ~MenuItemFinder() = default;
};

class DisplayDriver {
 public:
  virtual ~DisplayDriver() = default;

  // Names the display, so that per-display state (one instance of a
  // program a display) can tell displays apart.
  virtual std::string DisplayName() const = 0;

  virtual LONG ScreenWidth() const = 0;
  virtual LONG ScreenHeight() const = 0;
  // How much larger the shell's own windows are drawn (UiScale.h): 1 or 2.
  virtual int UiScale() const { return 1; }
  // The monitors that show the screen, the primary first (rectangles with
  // an exclusive upper-right); where the display tells of none, the screen.
  virtual std::vector<RECTL> Monitors() const { return {{0, 0, ScreenWidth(), ScreenHeight()}}; }
  // The part of each monitor (in Monitors' order) the desktop leaves to
  // windows: the monitor less the strips its panels reserve.
  virtual std::vector<RECTL> WorkAreas() const { return Monitors(); }

  // Top-level surfaces. `rect` is the window's place on the screen
  // (exclusive upper-right); a hidden surface is not shown but keeps its pixels.
  // The surface's lower-left is the window's point `pictureAt`: (0, 0)
  // unless the window is larger than twice the screen, whose surface holds
  // only the band of it around the part on the screen. Where the band
  // moves, the runtime has moved the surface's pixels with it.
  virtual void CreateTopLevel(SurfaceId id, const TopLevelInfo &info) = 0;
  virtual void DestroyTopLevel(SurfaceId id) = 0;
  virtual void ConfigureTopLevel(SurfaceId id, const RECTL &rect, bool visible, POINTL pictureAt) = 0;
  // Stacks `id` directly above `below` (0: at the bottom of every top-level).
  virtual void RestackTopLevel(SurfaceId id, SurfaceId below) = 0;
  // The user has just put top-level `id` somewhere (a drag's end): waits,
  // a short while at most, for the desktop's word on it, so that a place
  // the desktop keeps instead is among the input already come (Moved) when
  // it returns, before the program reads where the window is.
  virtual void AwaitPlace(SurfaceId id) { (void)id; }
  // The runtime has drawn `damaged` (surface coordinates) of `surface`; the
  // surface stays alive and unchanged in size until the next Configure or
  // Present of this id, so a driver may keep a pointer to it.
  //
  // Drawing held back. The runtime holds a stretched copy back until the
  // grid drawn over it is known, and writes both in one pass (CopyBatch):
  // a copy may wait through the calls the grid is drawn with (GpiSetColor,
  // GpiMove, GpiLine) and no further. So a driver may count on this: a
  // surface handed to Present holds every pixel drawn into it, and no held
  // copy still reads the surface a ReadScreen fills. The core's part: it
  // draws the held copy before it calls Present or ReadScreen, and at the
  // start of every API entry point but those three (core/win/Api.h).
  virtual void Present(SurfaceId id, const Surface &surface, const RECTL &damaged) = 0;
  // Where the pixels of top-level surfaces and of screen reads live: memory
  // the display can show or fill without a copy, or the heap. It outlives
  // every surface that uses it.
  virtual std::pmr::memory_resource *PixelMemory() { return std::pmr::new_delete_resource(); }
  // The runtime is about to draw into `id`'s surface: a display still
  // reading its memory for an earlier Present must finish first.
  virtual void WillDraw(SurfaceId id) { (void)id; }
  // The title or the task-list entry of `id` changed.
  virtual void DescribeTopLevel(SurfaceId id, const TopLevelInfo &info) {
    (void)id;
    (void)info;
  }
  // The picture the desktop shows for `id` in its taskbar and window lists
  // (a frame's icon); the driver copies it.
  virtual void SetTopLevelIcon(SurfaceId id, const Surface &icon) {
    (void)id;
    (void)icon;
  }

  // Copies the screen's pixels in `rect` into `out` (resized to fit), as the
  // user sees them; any part outside the screen reads black.
  virtual void ReadScreen(const RECTL &rect, Surface &out) = 0;
  // The read the runtime expects next: `rect` again, moved as far as the
  // pointer moves from `pointer` (a live view's block follows the pointer);
  // an empty `rect`: none. The core tells it after each read a live view
  // makes (the window PmWatchScreenArea names), and none when the watch
  // stops. A driver may read it ahead, with its next pointer query, so that
  // a repaint after a move costs one round trip (the X11 driver does): the
  // paint a move brings reads at once. It stays a forecast: any ReadScreen
  // is answered with the screen as it is then, which pixels read ahead
  // some while before are not.
  virtual void ExpectRead(const RECTL &rect, POINTL pointer) {
    (void)rect;
    (void)pointer;
  }

  // A live view asks to hear when the screen's pixels in `area` change (an
  // empty area: no longer). Changes inside the runtime's own windows do not
  // count. WaitEvent reports one as a ScreenChanged event, ahead of any
  // input already come. A display that cannot tell says so, and never
  // reports one.
  virtual bool CanWatchScreen() const { return false; }
  virtual void WatchScreenArea(const RECTL &area) { (void)area; }

  virtual POINTL PointerPos() const = 0;
  // Every pointer event goes to the runtime while grabbed, wherever it is.
  virtual void GrabPointer(bool grab) = 0;

  // Input that has already arrived, without waiting.
  virtual std::optional<InputEvent> PollEvent() = 0;
  // Waits until input arrives or `timeoutMs` passes (nullopt: no limit).
  // Called only when the runtime has nothing else to do.
  virtual std::optional<InputEvent> WaitEvent(std::optional<std::uint64_t> timeoutMs) = 0;

  // The window system answers through `finder` while it runs (nullptr: no
  // longer); only a display that acts for a script needs it.
  virtual void SetMenuItemFinder(MenuItemFinder *finder) { (void)finder; }

  // Milliseconds on the driver's clock (virtual on the headless desktop).
  virtual std::uint64_t NowMs() const = 0;
};

}  // namespace pm
