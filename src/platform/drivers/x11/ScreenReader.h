// SPDX-License-Identifier: MIT
// Reads the screen as the user sees it: the root window, with every window
// on it, across all monitors. The magnifier reads the same block on every
// paint, so the image (a shared segment where the server has MIT-SHM) is
// kept from one read to the next and only a new size costs anything.
//
// A read that follows the pointer is one flight with the pointer query
// (both requests sent, then both answers awaited): the query carries a read
// of the screen around the block the runtime expects to read next
// (DisplayDriver::ExpectRead), placed against the pointer as it was when
// told, with kMarginPx on every side. The read that comes next, if its
// block falls inside and it comes within kAheadLasts, is copied from there
// and asks the server nothing; a pointer that jumped past the margin is
// read as always. Only small blocks are read ahead: for a large one the
// copy costs more than the wait it saves.
//
// Until the runtime has told what it expects, the last read's block against
// the pointer stands in for it. The runtime tells only for a live view,
// which needs the screen's watch: on a server without DAMAGE or XFIXES 2
// nothing is told, and without that guess each repaint there would cost
// a second round trip.
//
// A shared-memory read that the server refuses while a plain one of the
// same block works means MIT-SHM does not work for reads here: plain reads
// from then on. When plain reads fail too the view shows black, and the
// first time that happens it says so on stderr.
#pragma once

#include <chrono>
#include <optional>

#include "drivers/x11/Coordinates.h"
#include "drivers/x11/ImageBuffer.h"
#include "drivers/x11/PixelFormat.h"
#include "drivers/x11/SharedView.h"
#include "drivers/x11/XConnection.h"
#include "gfx/Surface.h"

namespace pm::x11 {

struct PointerAnswer {
  int rootX = 0, rootY = 0;
  bool sameScreen = false;  // false: the pointer is on another screen
};

class ScreenReader {
 public:
  // A surface whose pixels live in `memory` is filled in place.
  ScreenReader(XConnection &x, const PixelFormat &format, bool shared, SharedPixels &memory);

  static constexpr int kMarginPx = 32;
  static constexpr int kLargestAhead = 128;  // a side of the block, in pixels
  // How long pixels read ahead stand for the screen. The paint a query's
  // move brings reads well within a millisecond; a read later than this is
  // not that one (a query that found the pointer where it was brings no
  // paint, and the next read may be a change under a still view), and must
  // show the screen as it is now. A quarter of a 60 Hz refresh leaves room
  // for a busy machine, and the pixels shown are never older than that.
  static constexpr auto kAheadLasts = std::chrono::milliseconds(4);

  bool Shared() const { return m_image.Shared(); }
  // `rect` in the platform's screen coordinates; outside the screen is
  // black. `pointer` (X's terms) is where the pointer was last found.
  void Read(const RECTL &rect, Surface &out, XPos pointer);
  // The read to expect next, at `pointer` (X's terms); an empty `rect`: none.
  void Expect(const RECTL &rect, XPos pointer);
  // The pointer query, with the read ahead when there is one to make;
  // nullopt when the query failed.
  std::optional<PointerAnswer> QueryPointer(XPos last);
  // Reads served from a read ahead, for tests and diagnostics.
  unsigned long ReadsAhead() const { return m_readsAhead; }

 private:
  bool FromAhead(const XRect &wanted, Surface &out);
  // `onScreen` through the plain buffer into `out`, which starts at `wanted`.
  bool ReadPlain(const XRect &onScreen, const XRect &wanted, Surface &out);
  void SharedReadsFail();
  void Failed(Surface &out);
  // `wanted` against `pointer`, if small enough to read ahead.
  static std::optional<XRect> PlanOf(const XRect &wanted, XPos pointer);

  XConnection &m_x;
  const PixelFormat &m_format;
  ImageBuffer m_image;
  SharedView m_direct;
  ImageBuffer m_plain;  // the fallback when shared reads fail
  bool m_sharedReads;   // MIT-SHM reads work, as far as is known
  bool m_readAhead;     // and the read ahead can copy the plain layout
  bool m_toldFailure = false;
  ImageBuffer m_ahead;
  // The block to read ahead, against the pointer, if small.
  std::optional<XRect> m_plan;
  bool m_told = false;  // the runtime says what it expects (Expect)
  XRect m_aheadArea;
  std::optional<std::chrono::steady_clock::time_point> m_aheadAt;  // when read ahead, until used
  unsigned long m_readsAhead = 0;
};

}  // namespace pm::x11
