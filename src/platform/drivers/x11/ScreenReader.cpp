// SPDX-License-Identifier: MIT
#include "drivers/x11/ScreenReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "drivers/x11/ImageCopy.h"
#include "drivers/x11/ImageWire.h"

namespace pm::x11 {

// Fills a surface with a block of the root window from the cheapest source that works: pixels
// fetched along with the last pointer query, a shared-memory get into the surface itself or
// through a kept image, or a plain get. QueryPointer fetches ahead by the plan in m_plan, which
// Read guesses until Expect is first called, and the next Read may use the result once. A shared
// get that fails where a plain one works ends sharing for the object's life; when both fail the
// surface is zeroed.
ScreenReader::ScreenReader(XConnection &x, const PixelFormat &format, bool shared, SharedPixels &memory)
    : m_x(x),
      m_format(format),
      m_image(x, *x.Format(x.RootDepth()), shared),
      m_direct(x, format, memory),
      m_plain(x, *x.Format(x.RootDepth()), false),
      m_sharedReads(shared),
      m_readAhead(shared && m_format.Plain() && m_x.RootDepth() == 24),
      m_ahead(x, *x.Format(x.RootDepth()), shared) {}

void ScreenReader::Read(const RECTL &rect, Surface &out, XPos pointer) {
  const XRect wanted = ToX(rect, m_x.RootHeight());
  out.Resize(wanted.width > 0 ? wanted.width : 0, wanted.height > 0 ? wanted.height : 0);
  if (out.Empty()) return;
  if (!m_told) m_plan = PlanOf(wanted, pointer);
  if (FromAhead(wanted, out)) return;
  const XRect onScreen = Intersect(wanted, {0, 0, m_x.RootWidth(), m_x.RootHeight()});
  const bool whole = onScreen.width == wanted.width && onScreen.height == wanted.height;
  // The server writes whole rows of an image: only a block wholly on the
  // screen can land in the surface itself.
  if (whole && m_sharedReads && m_direct.Aim(out)) {
    if (ShmGet(m_x, m_x.Root(), *m_direct.Current(), wanted.x, wanted.y)) return;
    // Sharing is given up only if the plain get of the same block works. When both fail the cause
    // lies elsewhere, and shared reads stay on for the next paint.
    if (!ReadPlain(onScreen, wanted, out)) return Failed(out);
    return SharedReadsFail();
  }
  // Only the part on the screen is copied below, so the rest must be cleared first. With wanted.x
  // at -10, onScreen.x is 0 and the copy starts at column 10.
  if (!whole) out.Fill(0);
  if (onScreen.Empty()) return;
  ImageBuffer &buffer = m_sharedReads ? m_image : m_plain;
  buffer.Resize(onScreen.width, onScreen.height);
  // A monitor may go away between the size we know and the request.
  if (Image *image = buffer.Get(); image && buffer.Fill(m_x.Root(), onScreen.x, onScreen.y)) {
    CopyFromImage(*image, m_format, out, onScreen.x - wanted.x, onScreen.y - wanted.y);
    return;
  }
  // A buffer outside a segment has just made a plain get, so trying another would repeat the same
  // failure.
  if (!buffer.InSegment() || !ReadPlain(onScreen, wanted, out)) return Failed(out);
  SharedReadsFail();
}

void ScreenReader::Expect(const RECTL &rect, XPos pointer) {
  // Set for an empty `rect` too: from here on Read stops guessing, and an empty one really ends
  // the reading ahead.
  m_told = true;
  const XRect wanted = ToX(rect, m_x.RootHeight());
  m_plan = wanted.Empty() ? std::nullopt : PlanOf(wanted, pointer);
}

std::optional<XRect> ScreenReader::PlanOf(const XRect &wanted, XPos pointer) {
  if (wanted.width > kLargestAhead || wanted.height > kLargestAhead) return std::nullopt;
  // A 100x80 block at (960, 500) with the pointer at (1000, 540) becomes (-40, -40, 100, 80),
  // which QueryPointer adds to the pointer's last place.
  return XRect{wanted.x - pointer.x, wanted.y - pointer.y, wanted.width, wanted.height};
}

bool ScreenReader::ReadPlain(const XRect &onScreen, const XRect &wanted, Surface &out) {
  m_plain.Resize(onScreen.width, onScreen.height);
  Image *image = m_plain.Get();
  if (!image || !m_plain.Fill(m_x.Root(), onScreen.x, onScreen.y)) return false;
  CopyFromImage(*image, m_format, out, onScreen.x - wanted.x, onScreen.y - wanted.y);
  return true;
}

void ScreenReader::SharedReadsFail() {
  m_sharedReads = false;
  m_readAhead = false;
  m_image.StopSharing();
  m_ahead.StopSharing();
  m_aheadAt.reset();
}

void ScreenReader::Failed(Surface &out) {
  out.Fill(0);
  if (m_toldFailure) return;
  m_toldFailure = true;
  std::fprintf(stderr, "zoomlet: the X server refuses to read the screen; the view shows black\n");
}

bool ScreenReader::FromAhead(const XRect &wanted, Surface &out) {
  const auto at = m_aheadAt;
  m_aheadAt.reset();  // one read a flight: later ones would be late
  if (!at || std::chrono::steady_clock::now() - *at > kAheadLasts) return false;
  const XRect &a = m_aheadArea;
  if (wanted.x < a.x || wanted.y < a.y || wanted.x + wanted.width > a.x + a.width ||
      wanted.y + wanted.height > a.y + a.height) {
    return false;
  }
  const Image &image = *m_ahead.Get();
  const auto bytes = static_cast<std::size_t>(wanted.width) * sizeof(Pixel);
  for (int r = 0; r < wanted.height; ++r) {
    // Four bytes a pixel holds because m_readAhead asks for the plain format at depth 24. Where
    // the block starts 32 pixels right of and below the area, this skips 32 rows and 128 bytes.
    const char *from = image.data + static_cast<std::ptrdiff_t>(wanted.y - a.y + r) * image.bytesPerLine +
                       static_cast<std::ptrdiff_t>(wanted.x - a.x) * 4;
    // The image runs from the top down and the surface from the bottom up, so row 0 of the block
    // lands in the surface's last row.
    std::memcpy(out.Row(out.Height() - 1 - r), from, bytes);
  }
  ++m_readsAhead;
  return true;
}

// Both requests go out together and both answers are awaited: one round trip.
std::optional<PointerAnswer> ScreenReader::QueryPointer(XPos last) {
  // Dropped before m_ahead is resized or overwritten, so a get that is not sent or fails leaves no
  // old pixels to be taken for new ones.
  m_aheadAt.reset();
  const auto query = xcb_query_pointer(m_x.Get(), m_x.Root());
  std::optional<xcb_shm_get_image_cookie_t> get;
  XRect area;
  if (m_readAhead && m_plan) {
    const XRect block{last.x + m_plan->x, last.y + m_plan->y, m_plan->width, m_plan->height};
    // A 100x80 block at (960, 500) grows to 164x144 at (928, 468), then is cut to the screen. A
    // block reaching past the screen's edge is therefore refused by FromAhead and read the usual
    // way.
    area =
        Intersect({block.x - kMarginPx, block.y - kMarginPx, block.width + 2 * kMarginPx, block.height + 2 * kMarginPx},
                  {0, 0, m_x.RootWidth(), m_x.RootHeight()});
    if (!area.Empty()) {
      m_ahead.Resize(area.width, area.height);
      if (const Image *image = m_ahead.Get(); image && m_ahead.InSegment()) {
        get = SendShmGet(m_x, m_x.Root(), *image, area.x, area.y);
      }
    }
  }
  const auto reply = m_x.Answer<xcb_query_pointer_reply_t>(query, xcb_query_pointer_reply);
  // Taken even when the pointer query failed, since the get has been sent and its answer must be
  // collected.
  if (get && TakeShmGet(m_x, *get, *m_ahead.Get())) {
    m_aheadArea = area;
    m_aheadAt = std::chrono::steady_clock::now();
  }
  if (!reply) return std::nullopt;
  return PointerAnswer{reply->root_x, reply->root_y, reply->same_screen != 0};
}

}  // namespace pm::x11
