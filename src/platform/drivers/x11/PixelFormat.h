// SPDX-License-Identifier: MIT
// How a TrueColor visual lays out a pixel, and the conversion between that
// and the runtime's 0x00RRGGBB. The plain layout (red 0xFF0000, green
// 0xFF00, blue 0xFF, 32 bits a pixel, the host's byte order) is a straight
// copy; anything else goes through the masks.
//
// A deeper visual (ten bits a channel) has more than the runtime's eight:
// its own pixel value then travels in the runtime's surfaces whole, marked
// by kNative in the top bits, so that what is copied unchanged from the
// screen to a window (a magnified view) shows exactly the screen's pixels.
// What the runtime draws itself is 0x00RRGGBB and is widened as before.
#pragma once

#include <cstdint>

namespace pm::x11 {

class PixelFormat {
 public:
  PixelFormat(std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask);

  static constexpr std::uint32_t kNative = 0xC0000000;

  bool Plain() const { return m_plain; }
  // Pixels carry the visual's own value (see above).
  bool KeepsNative() const { return m_native; }
  std::uint32_t FromRgb(std::uint32_t rgb) const;
  std::uint32_t ToRgb(std::uint32_t pixel) const;

 private:
  // One colour channel: where its bits sit in a pixel and how many there are.
  struct Channel {
    explicit Channel(std::uint32_t mask);
    std::uint32_t Pack(std::uint32_t value8) const;
    std::uint32_t Unpack(std::uint32_t pixel) const;
    std::uint32_t mask;
    int shift = 0;
    int bits = 0;
  };

  Channel m_red;
  Channel m_green;
  Channel m_blue;
  bool m_plain;
  bool m_native;
};

}  // namespace pm::x11
