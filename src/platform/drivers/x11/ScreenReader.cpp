// SPDX-License-Identifier: MIT
#include "drivers/x11/ScreenReader.h"

#include <algorithm>
#include <cstring>

#include "drivers/x11/ImageCopy.h"

namespace pm::x11 {

ScreenReader::ScreenReader(XConnection &x, const PixelFormat &format, bool shared, SharedPixels &memory)
    : m_x(x),
      m_format(format),
      m_image(x, x.RootVisual(), x.RootDepth(), shared),
      m_direct(x, format, memory),
      m_ahead(x, x.RootVisual(), x.RootDepth(), shared) {
  if (shared && m_format.Plain() && m_x.RootDepth() == 24) m_shmMajor = m_x.ShmMajor();
}

void ScreenReader::Read(const RECTL &rect, Surface &out, XPoint pointer) {
  const XRect wanted = ToX(rect, m_x.RootHeight());
  out.Resize(wanted.width > 0 ? wanted.width : 0, wanted.height > 0 ? wanted.height : 0);
  if (out.Empty()) return;
  const bool small = wanted.width <= kLargestAhead && wanted.height <= kLargestAhead;
  m_plan = small ? std::optional<XRect>({wanted.x - pointer.x, wanted.y - pointer.y, wanted.width, wanted.height})
                 : std::nullopt;
  if (FromAhead(wanted, out)) return;
  const XRect onScreen = Intersect(wanted, {0, 0, m_x.RootWidth(), m_x.RootHeight()});
  const bool whole = onScreen.width == wanted.width && onScreen.height == wanted.height;
  // The server writes whole rows of an image: only a block wholly on the
  // screen can land in the surface itself.
  if (whole && m_direct.Aim(out)) {
    if (!ShmGetImage(m_x.Get(), m_x.ShmMajor(), m_x.Root(), *m_direct.Current(), wanted.x, wanted.y)) out.Fill(0);
    return;
  }
  if (!whole) out.Fill(0);
  if (onScreen.Empty()) return;
  m_image.Resize(onScreen.width, onScreen.height);
  // A monitor may go away between the size we know and the request.
  if (!m_image.Image() || !m_image.Get(m_x.Root(), onScreen.x, onScreen.y)) {
    out.Fill(0);
    return;
  }
  CopyFromImage(*m_image.Image(), m_format, out, onScreen.x - wanted.x, onScreen.y - wanted.y);
}

bool ScreenReader::FromAhead(const XRect &wanted, Surface &out) {
  const auto at = m_aheadAt;
  m_aheadAt.reset();  // one read a flight: later ones would be late
  if (!at || std::chrono::steady_clock::now() - *at > kFresh) return false;
  const XRect &a = m_aheadArea;
  if (wanted.x < a.x || wanted.y < a.y || wanted.x + wanted.width > a.x + a.width ||
      wanted.y + wanted.height > a.y + a.height) {
    return false;
  }
  const XImage &image = *m_ahead.Image();
  const auto bytes = static_cast<std::size_t>(wanted.width) * sizeof(Pixel);
  for (int r = 0; r < wanted.height; ++r) {
    const char *from = image.data + static_cast<std::ptrdiff_t>(wanted.y - a.y + r) * image.bytes_per_line +
                       static_cast<std::ptrdiff_t>(wanted.x - a.x) * 4;
    std::memcpy(out.Row(out.Height() - 1 - r), from, bytes);
  }
  ++m_readsAhead;
  return true;
}

std::optional<PointerAnswer> ScreenReader::QueryPointer(XPoint last) {
  m_aheadAt.reset();
  if (m_shmMajor != 0 && m_plan) {
    const XRect block{last.x + m_plan->x, last.y + m_plan->y, m_plan->width, m_plan->height};
    const XRect area =
        Intersect({block.x - kMarginPx, block.y - kMarginPx, block.width + 2 * kMarginPx, block.height + 2 * kMarginPx},
                  {0, 0, m_x.RootWidth(), m_x.RootHeight()});
    if (!area.Empty()) {
      m_ahead.Resize(area.width, area.height);
      XImage *image = m_ahead.Image();
      if (image && m_ahead.Shared() && image->obdata) {
        const auto answer = QueryPointerAndGet(m_x.Get(), m_x.Root(), m_shmMajor, *image, area.x, area.y);
        if (answer && answer->got) {
          m_aheadArea = area;
          m_aheadAt = std::chrono::steady_clock::now();
        }
        if (answer) return answer;
      }
    }
  }
  Window root = 0;
  Window child = 0;
  PointerAnswer out;
  int wx = 0;
  int wy = 0;
  unsigned int mask = 0;
  out.sameScreen = XQueryPointer(m_x.Get(), m_x.Root(), &root, &child, &out.rootX, &out.rootY, &wx, &wy, &mask);
  return out;
}

}  // namespace pm::x11
