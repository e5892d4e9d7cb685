// SPDX-License-Identifier: MIT
#include "core/resource/IconFormat.h"

namespace pm::resource {
namespace {

// The headers take 14 + 12 + 6 = 32 bytes.
constexpr std::size_t kHeadersSize = 32;  // file header, bitmap header, colour table
constexpr std::size_t kRowBytes = 4;
constexpr std::size_t kPlaneBytes = kRowBytes * Icon::kSize;
// Each plane is 4 * 32 = 128 bytes, so the two take 256 and, with the headers, fill the 288-byte
// file exactly.
constexpr std::size_t kBitsSize = 2 * kPlaneBytes;
static_assert(kHeadersSize + kBitsSize == kIconFileSize);

// Low byte first, as U16 reads it and Put16 writes it, so 'I' lands at offset 0 and 'C' at offset
// 1.
constexpr std::uint16_t kTypeIcon = 'I' | ('C' << 8);

// The data has been checked to be exactly one file long, so the fixed
// offsets below cannot run past it.
using File = std::span<const std::uint8_t, kIconFileSize>;

std::uint16_t U16(File f, std::size_t at) { return static_cast<std::uint16_t>(f[at] | (f[at + 1] << 8)); }
std::uint32_t U32(File f, std::size_t at) {
  // The high half is widened to unsigned before the shift; as a promoted int it could be shifted
  // into the sign bit.
  return static_cast<std::uint32_t>(U16(f, at)) | (static_cast<std::uint32_t>(U16(f, at + 2)) << 16);
}

void Put16(IconFile &f, std::size_t at, std::uint16_t v) {
  f[at] = static_cast<std::uint8_t>(v);
  f[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(IconFile &f, std::size_t at, std::uint32_t v) {
  Put16(f, at, static_cast<std::uint16_t>(v));
  Put16(f, at + 2, static_cast<std::uint16_t>(v >> 16));
}

// The leftmost pixel of a byte is its top bit.
unsigned Mask(LONG x) { return 0x80U >> static_cast<unsigned>(x % 8); }

// Row 0 is the bottom row, matching Icon's y, so no flip is needed. For the plane at 32, x = 10
// and row = 3 give byte 32 + 12 + 1 = 45 and mask 0x80 >> 2 = 0x20.
bool Bit(File f, std::size_t planeStart, LONG x, LONG row) {
  std::size_t byte = planeStart + static_cast<std::size_t>(row) * kRowBytes + static_cast<std::size_t>(x / 8);
  return (f[byte] & Mask(x)) != 0;
}

// Can only set a bit, never clear one, so the plane must start out zeroed.
void PutBit(IconFile &f, std::size_t planeStart, LONG x, LONG row) {
  std::size_t byte = planeStart + static_cast<std::size_t>(row) * kRowBytes + static_cast<std::size_t>(x / 8);
  f[byte] = static_cast<std::uint8_t>(f[byte] | Mask(x));
}

IconPixel FromBits(bool andBit, bool xorBit) {
  if (!andBit) return xorBit ? IconPixel::White : IconPixel::Black;
  return xorBit ? IconPixel::Invert : IconPixel::Transparent;
}

// Returns either the fixed-size view or the first rule broken. The two length checks must come
// first, because the view and every field read after them rely on exactly 288 bytes.
std::variant<File, IconError> CheckHeaders(std::span<const std::uint8_t> data) {
  // An empty span, which is what FindResource gives for a missing resource, ends here as
  // Truncated.
  if (data.size() < kIconFileSize) return IconError::Truncated;
  if (data.size() > kIconFileSize) return IconError::TooLong;
  File f = data.first<kIconFileSize>();
  if (U16(f, 0) != kTypeIcon) return IconError::WrongType;
  if (U32(f, 2) != kIconFileSize) return IconError::WrongSizeField;
  // Rows that overlap the headers or run past the end are not rows.
  std::uint32_t offBits = U32(f, 10);
  // With 288 - 256 = 32 as the upper limit and 32 as the lower, the only offset that passes is 32.
  if (offBits < kHeadersSize || offBits > kIconFileSize - kBitsSize) return IconError::BitsOutside;
  if (U32(f, 14) != 12) return IconError::WrongHeaderSize;
  // The stored height covers both planes, hence 64 for a 32-pixel icon.
  if (U16(f, 18) != Icon::kSize || U16(f, 20) != 2 * Icon::kSize) return IconError::WrongDimensions;
  if (U16(f, 22) != 1) return IconError::WrongPlanes;
  if (U16(f, 24) != 1) return IconError::WrongBitCount;
  return f;
}

}  // namespace

const char *Describe(IconError error) {
  switch (error) {
    case IconError::Truncated:
      return "icon resource is shorter than 288 bytes";
    case IconError::TooLong:
      return "icon resource is longer than 288 bytes";
    case IconError::WrongType:
      return "icon resource does not start with type \"IC\"";
    case IconError::WrongSizeField:
      return "icon resource's size field is not 288";
    case IconError::BitsOutside:
      return "icon resource's bits offset points outside its rows";
    case IconError::WrongHeaderSize:
      return "icon resource's bitmap header is not 12 bytes";
    case IconError::WrongDimensions:
      return "icon resource is not 32 by 64 (image over mask)";
    case IconError::WrongPlanes:
      return "icon resource has other than one plane";
    case IconError::WrongBitCount:
      return "icon resource has other than one bit per pixel";
  }
  // Reached only by a value that is none of the enumerators.
  return "icon resource is damaged";
}

std::variant<Icon, IconError> DecodeIcon(std::span<const std::uint8_t> data) {
  auto checked = CheckHeaders(data);
  if (const IconError *error = std::get_if<IconError>(&checked)) return *error;
  File f = std::get<File>(checked);
  const std::size_t xorPlane = U32(f, 10);
  // The AND mask follows the XOR image directly, at 32 + 128 = 160.
  const std::size_t andPlane = xorPlane + kPlaneBytes;
  Icon icon;
  // The cast to SHORT brings back the sign, so 0xFFFF reads as -1. Hot spots off the icon are
  // accepted here, whereas the picture reader rejects them.
  icon.SetHotspot({static_cast<SHORT>(U16(f, 6)), static_cast<SHORT>(U16(f, 8))});
  for (LONG y = 0; y < Icon::kSize; ++y)
    for (LONG x = 0; x < Icon::kSize; ++x) icon.Set(x, y, FromBits(Bit(f, andPlane, x, y), Bit(f, xorPlane, x, y)));
  return icon;
}

// DecodeIcon turns the result back into an equal icon as long as both hot spot coordinates fit in
// 16 signed bits; Put16 keeps just the low 16.
IconFile EncodeIcon(const Icon &icon) {
  // Zero filling matters: PutBit relies on it, and a black pixel is written by leaving both of its
  // bits at 0.
  IconFile f{};
  Put16(f, 0, kTypeIcon);
  Put32(f, 2, kIconFileSize);
  Put16(f, 6, static_cast<std::uint16_t>(icon.Hotspot().x));
  Put16(f, 8, static_cast<std::uint16_t>(icon.Hotspot().y));
  Put32(f, 10, kHeadersSize);
  Put32(f, 14, 12);
  Put16(f, 18, Icon::kSize);
  Put16(f, 20, 2 * Icon::kSize);
  Put16(f, 22, 1);
  Put16(f, 24, 1);
  // Colour 0 stays black; colour 1 is white.
  f[29] = f[30] = f[31] = 0xFF;
  const std::size_t xorPlane = kHeadersSize;
  const std::size_t andPlane = kHeadersSize + kPlaneBytes;
  for (LONG y = 0; y < Icon::kSize; ++y) {
    for (LONG x = 0; x < Icon::kSize; ++x) {
      IconPixel p = icon.At(x, y);
      // The reverse of FromBits: an inverting pixel sets its bit in both planes, so these are two
      // separate tests and not an else chain.
      if (p == IconPixel::White || p == IconPixel::Invert) PutBit(f, xorPlane, x, y);
      if (p == IconPixel::Transparent || p == IconPixel::Invert) PutBit(f, andPlane, x, y);
    }
  }
  return f;
}

}  // namespace pm::resource
