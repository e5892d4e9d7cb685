// SPDX-License-Identifier: MIT
// The ScreenCast portal's places and sizes, and the compositor's frames
// (their sizes and strides), are outside input: placed on the root, no
// stream lies outside it; the view's block copied out of any frame reads
// only the frame and writes only the block, and leaves what the stream
// does not show as it was; a pointer the stream tells of lands inside the
// stream's place.
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "drivers/portal/BlockCopy.h"
#include "drivers/portal/StreamPlace.h"

namespace {

class Bytes {
 public:
  Bytes(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}
  template <typename T>
  T Take() {
    T v{};
    const std::size_t n = std::min(sizeof v, m_size - m_at);
    std::memcpy(&v, m_data + m_at, n);
    m_at += n;
    return v;
  }

 private:
  const std::uint8_t *m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using pm::portal::Rect;
  Bytes in(data, size);
  const int rootWidth = in.Take<std::uint16_t>() % 4097, rootHeight = in.Take<std::uint16_t>() % 4097;
  const std::size_t count = in.Take<std::uint8_t>() % 5;
  std::vector<Rect> layout;
  for (std::size_t i = 0; i < count; ++i) {
    layout.push_back(
        {in.Take<std::int32_t>(), in.Take<std::int32_t>(), in.Take<std::int32_t>(), in.Take<std::int32_t>()});
  }
  const std::vector<Rect> placed = pm::portal::PlaceOnRoot(layout, rootWidth, rootHeight);
  FUZZ_CHECK(placed.size() == layout.size());
  const Rect root{0, 0, rootWidth, rootHeight};
  for (const Rect &r : placed) FUZZ_CHECK(r.Empty() || pm::portal::Intersect(r, root) == r);

  // One stream's frame, of a size of its own, against one block of the root.
  const Rect onRoot = placed.empty() ? Rect{} : placed[0];
  const int frameWidth = in.Take<std::uint16_t>() % 300, frameHeight = in.Take<std::uint16_t>() % 300;
  const std::size_t stride = std::size_t(frameWidth) * 4 + in.Take<std::uint8_t>() % 9;
  std::vector<std::uint8_t> pixels(stride * std::size_t(frameHeight), 0x5A);
  const pm::portal::Frame frame{pixels.data(), frameWidth, frameHeight, stride, (in.Take<std::uint8_t>() & 1) != 0};
  const pm::portal::StreamPlace place(onRoot, frameWidth, frameHeight);
  const Rect block{in.Take<std::int16_t>(), in.Take<std::int16_t>(), in.Take<std::uint8_t>() % 65 + 1,
                   in.Take<std::uint8_t>() % 65 + 1};
  std::vector<std::uint32_t> out(std::size_t(block.width) * std::size_t(block.height), 0xABCDEFu);
  pm::portal::CopyBlock(frame, place, block, out.data());
  const Rect shown = pm::portal::Intersect(block, onRoot);
  for (int y = 0; y < block.height; ++y) {
    for (int x = 0; x < block.width; ++x) {
      const bool inside = !shown.Empty() && block.x + x >= shown.x && block.x + x < shown.x + shown.width &&
                          block.y + y >= shown.y && block.y + y < shown.y + shown.height;
      const std::uint32_t v = out[std::size_t(y) * std::size_t(block.width) + std::size_t(x)];
      if (!inside || frameWidth == 0 || frameHeight == 0) FUZZ_CHECK(v == 0xABCDEFu);
      if (inside && frameWidth > 0 && frameHeight > 0) FUZZ_CHECK(v == 0x5A5A5Au);
    }
  }
  const auto at = place.RootPoint(in.Take<std::int32_t>(), in.Take<std::int32_t>());
  if (at) {
    FUZZ_CHECK(at->x >= onRoot.x && at->x < onRoot.x + onRoot.width);
    FUZZ_CHECK(at->y >= onRoot.y && at->y < onRoot.y + onRoot.height);
  }
  return 0;
}
