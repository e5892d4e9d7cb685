// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drivers/portal/BlockCopy.h"
#include "drivers/portal/RestoreToken.h"
#include "drivers/portal/StreamPlace.h"

namespace pm::portal {
namespace {

// Checks the portal driver's work around a screen cast, with no portal or compositor in play.
// PlaceOnRoot turns the compositor's monitor layout into places on X's root, a StreamPlace ties
// one such place to the size of its stream's frames, and CopyBlock uses that tie to fill a block
// of root pixels from a frame. The token tests follow a restore token from the raw bytes, through
// the choice of storing, erasing or keeping it, to the entry TokenStore holds in a profile file.
// TestFrame and TokenStoreTest supply the frames and the files.
TEST(StreamPlace, TheLayoutIsPlacedOnTheRoot) {
  struct Case {
    const char *what;
    std::vector<Rect> layout;
    int rootWidth, rootHeight;
    std::vector<Rect> expected;
  };
  // The layout is moved so that its corner lies at (0, 0), then scaled to the root. In the scaled
  // case it spans 3840 by 1600 on a root of 1920 by 800, so everything halves: x 2560 becomes 1280
  // and 1280 by 800 becomes 640 by 400. An unusable monitor still yields an empty Rect, which
  // keeps the results in step with the layout.
  const Case cases[] = {
      {"one monitor", {{0, 0, 1280, 800}}, 1280, 800, {{0, 0, 1280, 800}}},
      {"side by side, the second lower and shorter",
       {{0, 0, 1280, 800}, {1280, 100, 1024, 600}},
       2304,
       800,
       {{0, 0, 1280, 800}, {1280, 100, 1024, 600}}},
      // A layout of the compositor's own units, twice X's pixels.
      {"a layout scaled to the root",
       {{0, 0, 2560, 1600}, {2560, 0, 1280, 800}},
       1920,
       800,
       {{0, 0, 1280, 800}, {1280, 0, 640, 400}}},
      {"a layout from a negative corner",
       {{-1280, 0, 1280, 800}, {0, 0, 1280, 800}},
       2560,
       800,
       {{0, 0, 1280, 800}, {1280, 0, 1280, 800}}},
      {"an empty place stays empty", {{0, 0, 1280, 800}, {1280, 0, 0, 800}}, 1280, 800, {{0, 0, 1280, 800}, {}}},
      {"no root", {{0, 0, 1280, 800}}, 0, 0, {{}}},
  };
  for (const Case &c : cases) EXPECT_EQ(PlaceOnRoot(c.layout, c.rootWidth, c.rootHeight), c.expected) << c.what;
}

TEST(StreamPlace, APointerInTheFrameIsOnTheRoot) {
  // A monitor at (1280, 0) on the root whose frames hold twice its pixels.
  const StreamPlace scaled({1280, 0, 1280, 800}, 2560, 1600);
  EXPECT_EQ(scaled.RootPoint(0, 0), (Point{1280, 0}));
  EXPECT_EQ(scaled.RootPoint(2559, 1599), (Point{2559, 799}));
  // Odd frame pixels round down: 1001 / 2 is 500, and 1280 + 500 is 1780. The way back gives 1000
  // and not 1001, so the two directions are not exact inverses on a scaled stream.
  EXPECT_EQ(scaled.RootPoint(1001, 401), (Point{1780, 200}));
  EXPECT_EQ(scaled.FrameX(1780), 1000);
  EXPECT_EQ(scaled.FrameY(200), 400);
  // The compositor tells a place off the frame as it leaves the monitor.
  EXPECT_EQ(scaled.RootPoint(-1, 10), std::nullopt);
  // The frame's size is itself outside: the last column is 2559 and the last row 1599.
  EXPECT_EQ(scaled.RootPoint(2560, 10), std::nullopt);
  EXPECT_EQ(scaled.RootPoint(10, 1600), std::nullopt);
  const StreamPlace same({0, 0, 1280, 800}, 1280, 800);
  EXPECT_EQ(same.RootPoint(300, 300), (Point{300, 300}));
  // A stream whose frame size is still zero has no point at all, not even its origin.
  EXPECT_EQ(StreamPlace({0, 0, 1280, 800}, 0, 0).RootPoint(0, 0), std::nullopt);
}

// A frame whose pixel (x, y) tells its place, in memory B, G, R, then a
// fourth byte that is never shown; rows padded past their pixels.
struct TestFrame {
  // The padding keeps 0xEE, so a reader that mistakes the stride picks up wrong colours. The
  // stride must be at least w * 4, or the rows written below would overlap and the last would run
  // past the buffer.
  TestFrame(int w, int h, std::size_t stride, bool rgb = false) : bytes(stride * std::size_t(h), 0xEE) {
    // The frame points into bytes, so it is valid only while this TestFrame lives, and a copied
    // TestFrame would still point at the first one's buffer.
    frame = {bytes.data(), w, h, stride, rgb};
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        std::uint8_t *p = bytes.data() + std::size_t(y) * stride + std::size_t(x) * 4;
        const std::uint32_t v = Expected(x, y);
        const std::uint8_t r = std::uint8_t(v >> 16), g = std::uint8_t(v >> 8), b = std::uint8_t(v);
        p[0] = rgb ? r : b;
        p[1] = g;
        p[2] = rgb ? b : r;
        // Expected leaves its top byte zero, so a copy that let this 0xFF through would not
        // compare equal.
        p[3] = 0xFF;
      }
    }
  }
  // The coordinates must stay below 256 for each to fit its own colour byte. Pixel (3, 4) is
  // 0x03045A, which lies in memory as 5A 04 03 in the default order.
  static std::uint32_t Expected(int x, int y) { return std::uint32_t(x) << 16 | std::uint32_t(y) << 8 | 0x5Au; }
  std::vector<std::uint8_t> bytes;
  Frame frame;
};

TEST(BlockCopy, TheBlockComesFromTheFrameWithItsStride) {
  // A row takes 276 bytes, of which 256 are pixels. Stepping by the width alone would drift five
  // pixels further off with each row.
  const TestFrame f(64, 48, 64 * 4 + 20);
  const StreamPlace place({100, 50, 64, 48}, 64, 48);
  // A block across the stream's left edge: the part off it stays as it was.
  const Rect block{95, 60, 10, 3};
  // The output is packed at the block's own width, 10 by 3 pixels. The fill ends in 0xEF where
  // each frame pixel ends in 0x5A, so the two cannot be confused.
  std::vector<std::uint32_t> out(30, 0xABCDEFu);
  CopyBlock(f.frame, place, block, out.data());
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 10; ++x) {
      const std::uint32_t got = out[std::size_t(y * 10 + x)];
      if (x < 5) {
        EXPECT_EQ(got, 0xABCDEFu) << x << "," << y;
      } else {
        // Block column 5 is root x 100, the frame's column 0, and block row 0 is root y 60, the
        // frame's row 10.
        EXPECT_EQ(got, TestFrame::Expected(x - 5, 10 + y)) << x << "," << y;
      }
    }
  }
}

TEST(BlockCopy, RgbOrderAndScaledFrames) {
  const TestFrame rgb(16, 16, 16 * 4, true);
  std::vector<std::uint32_t> out(4);
  CopyBlock(rgb.frame, StreamPlace({0, 0, 16, 16}, 16, 16), {3, 4, 2, 2}, out.data());
  EXPECT_EQ(out, (std::vector<std::uint32_t>{TestFrame::Expected(3, 4), TestFrame::Expected(4, 4),
                                             TestFrame::Expected(3, 5), TestFrame::Expected(4, 5)}));
  // Frames of twice the place's pixels: each of X's pixels is the frame's
  // under its top-left corner.
  const TestFrame big(32, 32, 32 * 4 + 8);
  // Root (3, 4) reads frame pixel (6, 8), and its right neighbour reads (8, 8): the step is two
  // frame pixels, with no averaging. The vector still holds the first copy's pixels, so a copy
  // that did nothing would fail here.
  CopyBlock(big.frame, StreamPlace({0, 0, 16, 16}, 32, 32), {3, 4, 2, 2}, out.data());
  EXPECT_EQ(out, (std::vector<std::uint32_t>{TestFrame::Expected(6, 8), TestFrame::Expected(8, 8),
                                             TestFrame::Expected(6, 10), TestFrame::Expected(8, 10)}));
}

TEST(BlockCopy, AFrameThatCannotBeReadCopiesNothing) {
  TestFrame f(16, 16, 16 * 4);
  std::vector<std::uint32_t> out(4, 7);
  Frame narrow = f.frame;
  // A row of 16 pixels needs 64 bytes and this stride gives 60.
  narrow.stride = 15 * 4;  // shorter than a row
  CopyBlock(narrow, StreamPlace({0, 0, 16, 16}, 16, 16), {0, 0, 2, 2}, out.data());
  Frame none = f.frame;
  none.data = nullptr;
  CopyBlock(none, StreamPlace({0, 0, 16, 16}, 16, 16), {0, 0, 2, 2}, out.data());
  CopyBlock(f.frame, StreamPlace({0, 0, 16, 16}, 16, 16), {16, 16, 2, 2}, out.data());  // beside it
  // One check serves all three calls, as none of them may change a pixel and nothing refills the
  // vector between them.
  EXPECT_EQ(out, (std::vector<std::uint32_t>(4, 7)));
}

std::vector<std::uint8_t> Bytes(const std::string &s) { return {s.begin(), s.end()}; }

TEST(RestoreToken, OnlyAPrintableTokenIsUsed) {
  EXPECT_EQ(UsableToken(Bytes("f05e23ef-449e-43ad-a57d-792750a8c6bd")), "f05e23ef-449e-43ad-a57d-792750a8c6bd");
  EXPECT_EQ(UsableToken(Bytes("")), std::nullopt);
  EXPECT_EQ(UsableToken(Bytes("two words")), std::nullopt);
  // The length is given because a plain literal would end at the NUL and leave "nul", which is a
  // usable token.
  EXPECT_EQ(UsableToken(Bytes(std::string("nul\0in", 6))), std::nullopt);
  EXPECT_EQ(UsableToken(Bytes("line\n")), std::nullopt);
  // 512 characters is the longest token accepted; one more is refused whole, not cut short.
  EXPECT_EQ(UsableToken(Bytes(std::string(512, 'a'))), std::string(512, 'a'));
  EXPECT_EQ(UsableToken(Bytes(std::string(513, 'a'))), std::nullopt);
}

TEST(RestoreToken, WhatAStartLeaves) {
  using K = TokenChange::Kind;
  EXPECT_EQ(AfterStart(StartOutcome::Granted, "new-token"), (TokenChange{K::Store, "new-token"}));
  // Granted without consent kept (a portal before restore tokens): nothing to send next time.
  EXPECT_EQ(AfterStart(StartOutcome::Granted, std::nullopt), (TokenChange{K::Erase, {}}));
  // A granted token that fails the token rule counts as none, so the old one is erased too.
  EXPECT_EQ(AfterStart(StartOutcome::Granted, "not usable"), (TokenChange{K::Erase, {}}));
  // The dialog showed: the token sent, if any, was revoked or stale.
  EXPECT_EQ(AfterStart(StartOutcome::Cancelled, std::nullopt), (TokenChange{K::Erase, {}}));
  // A failed start says nothing about the token, so the stored one stays for the next try.
  EXPECT_EQ(AfterStart(StartOutcome::Failed, std::nullopt), (TokenChange{K::Keep, {}}));
}

class TokenStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The file carries the running test's name, so tests of this fixture do not share a profile.
    m_path = std::filesystem::path(::testing::TempDir()) /
             (std::string("portal_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini");
    // A file left by an interrupted run would otherwise give the first Load a token. Removing a
    // file that is not there is no error.
    std::filesystem::remove(m_path);
  }
  void TearDown() override { std::filesystem::remove(m_path); }
  std::string Text() const {
    std::ifstream in(m_path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::filesystem::path m_path;
};

TEST_F(TokenStoreTest, TheTokenIsThePlatformsEntryBesideTheProgramsOwn) {
  {
    // The inner scope closes the stream, so the text is in the file before the store reads it.
    std::ofstream out(m_path);
    out << "[Zoomlet]\nPosition=0000010007000700070010001000\n";
  }
  const TokenStore store(m_path.string());
  EXPECT_EQ(store.Load(), std::nullopt);
  ASSERT_TRUE(store.Apply({TokenChange::Store, "abc-1"}));
  EXPECT_EQ(store.Load(), "abc-1");
  // Hexadecimal, as every entry is: "abc-1".
  EXPECT_NE(Text().find("[PM_ScreenCast]\nRestoreToken=6162632d31\n"), std::string::npos) << Text();
  ASSERT_TRUE(store.Apply({TokenChange::Store, "abc-2"}));
  EXPECT_EQ(store.Load(), "abc-2");
  ASSERT_TRUE(store.Apply({TokenChange::Keep, {}}));
  EXPECT_EQ(store.Load(), "abc-2");
  ASSERT_TRUE(store.Apply({TokenChange::Erase, {}}));
  EXPECT_EQ(store.Load(), std::nullopt);
  EXPECT_NE(Text().find("[Zoomlet]\nPosition=0000010007000700070010001000\n"), std::string::npos) << Text();
  // Erasing the only key takes its section heading along.
  EXPECT_EQ(Text().find("PM_ScreenCast"), std::string::npos) << Text();
}

TEST_F(TokenStoreTest, AnEditedTokenIsNone) {
  {
    std::ofstream out(m_path);
    // The hexadecimal is well formed, so it is the decoded text, with its space and newline, that
    // makes the token unusable.
    out << "[PM_ScreenCast]\nRestoreToken=6120620a\n";  // "a b\n"
  }
  EXPECT_EQ(TokenStore(m_path.string()).Load(), std::nullopt);
  // A profile that cannot be written keeps nothing and says so.
  EXPECT_FALSE(TokenStore((m_path / "under-a-file.ini").string()).Apply({TokenChange::Store, "x"}));
}

}  // namespace
}  // namespace pm::portal
