// SPDX-License-Identifier: MIT
// A server whose visual is not the plain 8-bit layout: 30 bits, ten a
// channel. Pixels go through the visual's masks both ways.
#include "support.h"

#include "drivers/x11/PixelFormat.h"

namespace pm::x11 {
namespace {

using x11_test::MakeDriver;
using x11_test::Pattern;
using x11_test::Probe;

// Eight bits to ten, the top bits repeated so that 0xFF is full intensity.
unsigned long TenBits(Pixel c) {
  auto widen = [](unsigned long v) { return v << 2 | v >> 6; };
  return widen(c >> 16 & 0xFF) << 20 | widen(c >> 8 & 0xFF) << 10 | widen(c & 0xFF);
}

class X11DeepColor : public ::testing::TestWithParam<bool> {  // the parameter: no MIT-SHM
 protected:
  void SetUp() override { ASSERT_EQ(XDefaultDepth(probe.Get(), 0), 30) << "this test wants the 30-bit server"; }
  Probe probe;
};

// Ten bits a channel, the low two of them unlike anything eight bits widen to.
unsigned long Deep(Pixel c) {
  auto ten = [](unsigned long v) { return v << 2 | (((v >> 3) ^ v) & 3); };
  return ten(c >> 16 & 0xFF) << 20 | ten(c >> 8 & 0xFF) << 10 | ten(c & 0xFF);
}

// A screen read keeps the visual's own values, and a window shown from it
// shows them exactly: what a magnifier needs.
TEST_P(X11DeepColor, ScreenPixelsGoBackOnTheScreenAsTheyWere) {
  probe.ShowPattern(Deep);
  auto driver = MakeDriver(GetParam());
  Surface out;
  driver->ReadScreen({100, 100, 164, 148}, out);
  driver->CreateTopLevel(1, {});
  driver->ConfigureTopLevel(1, {500, 300, 564, 348}, true, {0, 0});
  driver->Present(1, out, out.Bounds());
  Surface settle;
  driver->ReadScreen({0, 0, 1, 1}, settle);
  const auto seen = probe.Read(500, 767 - 347, 64, 48);
  int wrong = 0;
  for (LONG y = 0; y < out.Height(); ++y) {
    for (LONG x = 0; x < out.Width(); ++x) {
      const unsigned long screen = Deep(Pattern(100 + x, 767 - (100 + y)));
      if (seen.at(static_cast<std::size_t>((47 - y) * 64 + x)) != screen) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_P(X11DeepColor, PresentedPixelsAreWidenedToTheVisual) {
  auto driver = MakeDriver(GetParam());
  Surface s(32, 16);
  for (LONG y = 0; y < 16; ++y) {
    for (LONG x = 0; x < 32; ++x) s.Set(x, y, static_cast<Pixel>(x * 8 << 16 | y * 16 << 8 | 0xFF));
  }
  driver->CreateTopLevel(1, {});
  driver->ConfigureTopLevel(1, {0, 0, 32, 16}, true, {0, 0});
  driver->Present(1, s, s.Bounds());
  Surface back;
  driver->ReadScreen({0, 0, 32, 16}, back);
  const auto seen = probe.Read(0, 768 - 16, 32, 16);
  int wrong = 0;
  for (LONG y = 0; y < 16; ++y) {
    for (LONG x = 0; x < 32; ++x) {
      if (seen.at(static_cast<std::size_t>((15 - y) * 32 + x)) != TenBits(s.At(x, y))) ++wrong;
      if (back.At(x, y) != (PixelFormat::kNative | TenBits(s.At(x, y)))) ++wrong;  // read back as the visual has it
    }
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(SharedAndPlain, X11DeepColor, ::testing::Values(false, true),
                         [](const auto &p) { return p.param ? "Plain" : "Shared"; });

}  // namespace
}  // namespace pm::x11
