// SPDX-License-Identifier: MIT
#include "drivers/x11/PixelFormat.h"

#include <bit>

namespace pm::x11 {

// Converts pixels between a visual's channel masks and the runtime's colour values. The
// constructor reduces each mask to a shift and a bit count and picks one of three paths: plain
// copy, native pass-through or scaling per channel. FromRgb and ToRgb then follow that choice and
// change no state.
PixelFormat::Channel::Channel(std::uint32_t m) : mask(m) {
  if (m == 0) return;
  shift = std::countr_zero(m);
  bits = std::popcount(m);
}

std::uint32_t PixelFormat::Channel::Pack(std::uint32_t value8) const {
  if (bits == 0) return 0;
  std::uint32_t v = 0;
  if (bits >= 8) {
    // Replicate the top bits so that 0xFF becomes full intensity.
    v = value8 << (bits - 8);
    // With 10 bits, 0xFF gives 0x3FC | 3 = 0x3FF. Above 16 bits the shift count would be negative,
    // hence the test.
    if (bits < 16) v |= value8 >> (16 - bits);
  } else {
    v = value8 >> (8 - bits);
  }
  return (v << shift) & mask;
}

std::uint32_t PixelFormat::Channel::Unpack(std::uint32_t pixel) const {
  if (bits == 0) return 0;
  const std::uint32_t v = (pixel & mask) >> shift;
  if (bits >= 8) return v >> (bits - 8);
  // Replicate the bits so that full intensity stays 0xFF.
  std::uint32_t out = 0;
  // With 5 bits, 16 becomes 128 | 4 = 132. Zero bits would loop forever, so that case returns
  // earlier.
  for (int filled = 0; filled < 8; filled += bits) out |= v << (8 - bits) >> filled;
  return out & 0xFF;
}

PixelFormat::PixelFormat(std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask)
    : m_red(redMask),
      m_green(greenMask),
      m_blue(blueMask),
      m_plain(redMask == 0xFF0000 && greenMask == 0xFF00 && blueMask == 0xFF),
      m_native(!m_plain && (m_red.bits > 8 || m_green.bits > 8 || m_blue.bits > 8) &&
               ((redMask | greenMask | blueMask) & kNative) == 0) {}

std::uint32_t PixelFormat::FromRgb(std::uint32_t rgb) const {
  if (m_plain) return rgb & 0xFFFFFF;
  // Only a value with both top bits set carries a screen pixel; masking strips the mark and loses
  // nothing, since native masks leave those bits free.
  if (m_native && (rgb & kNative) == kNative) return rgb & (m_red.mask | m_green.mask | m_blue.mask);
  return m_red.Pack(rgb >> 16 & 0xFF) | m_green.Pack(rgb >> 8 & 0xFF) | m_blue.Pack(rgb & 0xFF);
}

std::uint32_t PixelFormat::ToRgb(std::uint32_t pixel) const {
  if (m_plain) return pixel & 0xFFFFFF;
  if (m_native) return kNative | (pixel & (m_red.mask | m_green.mask | m_blue.mask));
  return m_red.Unpack(pixel) << 16 | m_green.Unpack(pixel) << 8 | m_blue.Unpack(pixel);
}

}  // namespace pm::x11
