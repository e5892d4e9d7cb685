// How a TrueColor visual lays out a pixel, and the conversion between that
// and the runtime's 0x00RRGGBB. The plain layout (red 0xFF0000, green
// 0xFF00, blue 0xFF, 32 bits a pixel, the host's byte order) is a straight
// copy; anything else goes through the masks.
#pragma once

#include <cstdint>

namespace pm::x11 {

class PixelFormat {
 public:
  PixelFormat(std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask);

  bool Plain() const { return m_plain; }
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
};

}  // namespace pm::x11
