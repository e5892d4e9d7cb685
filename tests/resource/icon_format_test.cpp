// SPDX-License-Identifier: MIT
#include "core/resource/IconFormat.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "icon_samples.h"

namespace pm::resource {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Fixes the byte layout of an icon file and how the decoder answers damaged input. Tests encode an
// icon into a resizable byte vector, compare or alter bytes at known offsets, then decode and
// expect either an icon or a particular error. The offsets recur throughout: 26 bytes of headers,
// 6 of colours, then 128 bytes of image from 32 and 128 of mask from 160, 288 in all. The later
// tests go through every shorter length and every byte position, so each change to the layout has
// to be carried into them.
Bytes Encoded(const Icon &icon) {
  IconFile f = EncodeIcon(icon);
  return Bytes(f.begin(), f.end());
}

// Null if decoding failed. The pointer leads into the variant, so callers keep the result in a
// local variable while they use it.
const Icon *AsIcon(const std::variant<Icon, IconError> &v) { return std::get_if<Icon>(&v); }

TEST(IconFormat, HeadersAreThePlatformLayout) {
  Icon icon;
  // Four different bytes, so that swapped coordinates or a wrong byte order can't go unnoticed:
  // 0x0102 is stored as 02 01.
  icon.SetHotspot({0x0102, 0x0304});
  const Bytes f = Encoded(icon);
  // The height is 64 for a 32-row icon because image and mask are counted together.
  const Bytes header = {'I',  'C',  0x20, 0x01, 0,    0,          // type, cbSize 288
                        0x02, 0x01, 0x04, 0x03,                   // hot spot
                        32,   0,    0,    0,                      // offBits
                        12,   0,    0,    0,                      // cbFix
                        32,   0,    64,   0,    1,    0,   1, 0,  // cx, cy, planes, bits
                        0,    0,    0,    0xFF, 0xFF, 0xFF};      // black, white
  EXPECT_EQ(Bytes(f.begin(), f.begin() + 32), header);
}

// White at x 0 and Invert at x 1 both set their image bit, giving 0xC0. In the mask White clears
// its bit and Invert keeps it, giving 0x7F. In the top row, x 8 is the first bit of the second
// byte and x 31 the last bit of the fourth, hence 0x7F and 0xFE in the mask.
TEST(IconFormat, RowsGoBottomFirstImageBeforeMaskLeftmostInTheTopBit) {
  Icon icon;  // transparent: XOR 0, AND 1
  icon.Set(0, 0, IconPixel::White);
  icon.Set(1, 0, IconPixel::Invert);
  icon.Set(31, 31, IconPixel::Black);
  icon.Set(8, 31, IconPixel::White);
  const Bytes f = Encoded(icon);
  struct Row {
    std::size_t offset;
    Bytes bytes;
  };
  for (const Row &row : {Row{32, {0xC0, 0, 0, 0}},            // bottom row of the image
                         Row{32 + 31 * 4, {0, 0x80, 0, 0}},   // its top row
                         Row{160, {0x7F, 0xFF, 0xFF, 0xFF}},  // bottom row of the mask
                         Row{160 + 31 * 4, {0xFF, 0x7F, 0xFF, 0xFE}}}) {
    EXPECT_EQ(Bytes(f.begin() + static_cast<long>(row.offset), f.begin() + static_cast<long>(row.offset) + 4),
              row.bytes)
        << "row at " << row.offset;
  }
}

TEST(IconFormat, MaskAndImageBitsMeanBlackWhiteTransparentInvert) {
  struct Case {
    bool andBit, xorBit;
    IconPixel pixel;
  };
  for (const Case &c : {Case{false, false, IconPixel::Black}, Case{false, true, IconPixel::White},
                        Case{true, false, IconPixel::Transparent}, Case{true, true, IconPixel::Invert}}) {
    // Black has both bits clear, so setting bits in the encoded bytes is enough to reach each of
    // the four combinations.
    Icon black;
    for (LONG y = 0; y < Icon::kSize; ++y)
      for (LONG x = 0; x < Icon::kSize; ++x) black.Set(x, y, IconPixel::Black);
    Bytes f = Encoded(black);
    // Pixel (9, 4): byte 1 of row 4, bit 6.
    if (c.xorBit) f[32 + 4 * 4 + 1] |= 0x40;
    if (c.andBit) f[160 + 4 * 4 + 1] |= 0x40;
    auto decoded = DecodeIcon(f);
    ASSERT_NE(AsIcon(decoded), nullptr);
    // Comparing whole icons also shows that no neighbouring pixel was disturbed.
    Icon expected = black;
    expected.Set(9, 4, c.pixel);
    EXPECT_EQ(*AsIcon(decoded), expected) << c.andBit << c.xorBit;
  }
}

TEST(IconFormat, DecodingUndoesEncoding) {
  const Icon sampler = testing::Sampler();
  auto decoded = DecodeIcon(Encoded(sampler));
  ASSERT_NE(AsIcon(decoded), nullptr);
  EXPECT_EQ(*AsIcon(decoded), sampler);
  // Checked by number as well, so that a hot spot left out of the comparison of icons would still
  // be noticed.
  EXPECT_EQ(AsIcon(decoded)->Hotspot().x, 5);
  EXPECT_EQ(AsIcon(decoded)->Hotspot().y, 27);
}

// A change made to a valid file, and the error that it alone must cause.
struct Damage {
  const char *name;
  std::function<void(Bytes &)> apply;
  IconError error;
};

class Rejected : public ::testing::TestWithParam<Damage> {};

TEST_P(Rejected, WithTheFault) {
  Bytes f = Encoded(testing::Sampler());
  GetParam().apply(f);
  auto decoded = DecodeIcon(f);
  ASSERT_TRUE(std::holds_alternative<IconError>(decoded));
  EXPECT_EQ(std::get<IconError>(decoded), GetParam().error);
}

// Writes the lowest byte first, as the format does: 289 becomes 21 01 00 00 in hex. The four bytes
// must already exist.
void Put32(Bytes &f, std::size_t at, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) f[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The pixels need 256 bytes and the file has 288, so they can start only at 32: at 31 they would
// overlap the headers and at 33 they would end at 289. With 0xFFFFFFFF, adding 256 in 32 bits
// would wrap to 255 and seem to fit, so the decoder's check must not overflow.
INSTANTIATE_TEST_SUITE_P(
    Faults, Rejected,
    ::testing::Values(Damage{"Empty", [](Bytes &f) { f.clear(); }, IconError::Truncated},
                      Damage{"OneShort", [](Bytes &f) { f.pop_back(); }, IconError::Truncated},
                      Damage{"OneOver", [](Bytes &f) { f.push_back(0); }, IconError::TooLong},
                      Damage{"BitmapType", [](Bytes &f) { f[1] = 'M'; }, IconError::WrongType},
                      Damage{"SizeField", [](Bytes &f) { Put32(f, 2, 289); }, IconError::WrongSizeField},
                      Damage{"BitsInHeaders", [](Bytes &f) { Put32(f, 10, 31); }, IconError::BitsOutside},
                      Damage{"BitsPastEnd", [](Bytes &f) { Put32(f, 10, 33); }, IconError::BitsOutside},
                      Damage{"BitsFarAway", [](Bytes &f) { Put32(f, 10, 0xFFFFFFFF); }, IconError::BitsOutside},
                      Damage{"HeaderSize", [](Bytes &f) { Put32(f, 14, 40); }, IconError::WrongHeaderSize},
                      Damage{"Width", [](Bytes &f) { f[18] = 16; }, IconError::WrongDimensions},
                      Damage{"HeightWithoutMask", [](Bytes &f) { f[20] = 32; }, IconError::WrongDimensions},
                      Damage{"Planes", [](Bytes &f) { f[22] = 2; }, IconError::WrongPlanes},
                      Damage{"BitCount", [](Bytes &f) { f[24] = 4; }, IconError::WrongBitCount}),
    [](const auto &param) { return std::string(param.param.name); });

TEST(IconFormat, EveryTruncationIsRejected) {
  const Bytes good = Encoded(testing::Sampler());
  for (std::size_t n = 0; n < good.size(); ++n) {
    // A heap block of exactly n bytes, so that reading past it trips the sanitizer.
    const Bytes cut(good.begin(), good.begin() + static_cast<long>(n));
    auto decoded = DecodeIcon(cut);
    ASSERT_TRUE(std::holds_alternative<IconError>(decoded)) << n;
    // A short file is reported as truncated even when its headers are complete and valid, so the
    // length is what decides.
    EXPECT_EQ(std::get<IconError>(decoded), IconError::Truncated) << n;
  }
}

// Which field a header byte belongs to, and what damaging it gives.
IconError FieldError(std::size_t offset) {
  if (offset < 2) return IconError::WrongType;
  if (offset < 6) return IconError::WrongSizeField;
  if (offset < 14) return IconError::BitsOutside;  // bytes 6..9 are the hot spot, handled apart
  if (offset < 18) return IconError::WrongHeaderSize;
  if (offset < 22) return IconError::WrongDimensions;
  if (offset < 24) return IconError::WrongPlanes;
  // Leaves offsets 24 and 25; the caller doesn't ask about anything from 26 on.
  return IconError::WrongBitCount;
}

TEST(IconFormat, EverySingleByteCorruptionDecodesOrIsRejected) {
  const Icon sampler = testing::Sampler();
  const Bytes good = Encoded(sampler);
  for (std::size_t at = 0; at < good.size(); ++at) {
    // Each mask has at least one bit set, so the byte really changes. The first three flip a
    // single bit and the last flips all eight.
    for (unsigned flip : {0x01u, 0x10u, 0x80u, 0xFFu}) {
      Bytes f = good;
      f[at] = static_cast<std::uint8_t>(f[at] ^ flip);
      auto decoded = DecodeIcon(f);
      const Icon *icon = AsIcon(decoded);
      SCOPED_TRACE("byte " + std::to_string(at) + " ^ " + std::to_string(flip));
      // These fields have just one accepted value each, so any change to them must be refused. For
      // the pixel offset at byte 10, the four masks turn 32 into 33, 48, 160 and 223.
      if (at < 26 && (at < 6 || at >= 10)) {
        // Stops the test here if an icon came back, since asking the variant for an error would
        // then throw.
        ASSERT_EQ(icon, nullptr);
        EXPECT_EQ(std::get<IconError>(decoded), FieldError(at));
        continue;
      }
      ASSERT_NE(icon, nullptr);
      if (at < 10) {
        // The hot spot may be anywhere; only it changes.
        Icon moved = sampler;
        // Takes over whatever hot spot was decoded, so the comparison covers only the pixels; the
        // last check then makes sure that the hot spot did change.
        moved.SetHotspot(icon->Hotspot());
        EXPECT_EQ(*icon, moved);
        EXPECT_FALSE(icon->Hotspot().x == 5 && icon->Hotspot().y == 27);
      } else if (at < 32) {
        EXPECT_EQ(*icon, sampler);  // the colour table is not consulted
      } else {
        // Exactly the pixels of the flipped bits change, all in that byte's row.
        const std::size_t plane = at < 160 ? 32 : 160;
        // Rows are four bytes long and each byte holds eight pixels. Byte 177 is 17 into the mask,
        // so row 4, pixels 8 to 15.
        const LONG row = static_cast<LONG>((at - plane) / 4);
        const LONG firstX = static_cast<LONG>((at - plane) % 4 * 8);
        int changed = 0;
        for (LONG y = 0; y < Icon::kSize; ++y)
          for (LONG x = 0; x < Icon::kSize; ++x)
            if (icon->At(x, y) != sampler.At(x, y)) {
              ++changed;
              EXPECT_EQ(y, row);
              EXPECT_GE(x, firstX);
              EXPECT_LT(x, firstX + 8);
            }
        // A pixel's meaning depends on its image bit and its mask bit together, so flipping either
        // one changes that pixel and no other: one for 0x01, eight for 0xFF.
        EXPECT_EQ(changed, std::popcount(flip));
      }
    }
  }
}

TEST(IconFormat, EachErrorHasItsOwnMessage) {
  std::set<std::string> messages;
  for (IconError e : {IconError::Truncated, IconError::TooLong, IconError::WrongType, IconError::WrongSizeField,
                      IconError::BitsOutside, IconError::WrongHeaderSize, IconError::WrongDimensions,
                      IconError::WrongPlanes, IconError::WrongBitCount}) {
    std::string m = Describe(e);
    EXPECT_FALSE(m.empty());
    // Inserting into a set reports false for a value already there, which exposes two errors
    // sharing a text. A new error has to be added to the list above to be covered.
    EXPECT_TRUE(messages.insert(m).second) << m;
  }
}

}  // namespace
}  // namespace pm::resource
