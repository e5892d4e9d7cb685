// SPDX-License-Identifier: MIT
// The settings record: its layout, its trip through the profile, and what a
// damaged entry is turned into.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "sizing.h"
#include "settings.h"

namespace {

// The fourteen bytes are seven 16-bit words, low byte first: the minimized flag 0, the crosshatch
// flag 1, position 7 and 7, factor 7, source 16 by 16. Swapping two unlike fields, widening one or
// changing a default breaks the match, and with it the reading of entries already stored.
TEST(PositionRecord, DefaultsAreStoredLittleEndianInFieldOrder) {
  const PositionRecord pos;
  const unsigned char expected[14] = {0, 0, 1, 0, 7, 0, 7, 0, 7, 0, 16, 0, 16, 0};
  EXPECT_EQ(std::memcmp(&pos, expected, sizeof expected), 0);
}

TEST(PositionRecord, RepairKeepsGoodFieldsAndResetsBadOnes) {
  struct Case {
    const char *what;
    PositionRecord stored;
    PositionRecord expected;
    BOOL fRepaired;
  };
  // The factor is settled before the source, because the limit on the source depends on it: 3 x
  // 5461 = 16383 and 20 x 819 = 16380 are kept, while 20 x 820 = 16400 resets that one field to
  // 16. With a stored factor of 0 the check uses 7, so 3000 columns (21000) go and 2340 rows
  // (16380) stay.
  const Case cases[] = {
      {"good record", {1, 0, -300, 2000, 20, 3, 40}, {1, 0, -300, 2000, 20, 3, 40}, FALSE},
      {"factor 0, position kept", {0, 1, 200, 150, 0, 16, 16}, {0, 1, 200, 150, 7, 16, 16}, TRUE},
      {"factor 99", {0, 0, 5, 5, 99, 10, 12}, {0, 0, 5, 5, 7, 10, 12}, TRUE},
      {"factor 2 and 21 are outside", {0, 1, 7, 7, 2, 16, 16}, {0, 1, 7, 7, 7, 16, 16}, TRUE},
      {"negative factor", {0, 1, 7, 7, -7, 16, 16}, {0, 1, 7, 7, 7, 16, 16}, TRUE},
      {"flags 7", {7, 7, 7, 7, 7, 16, 16}, {0, 1, 7, 7, 7, 16, 16}, TRUE},
      {"source 0 and negative", {0, 1, 7, 7, 5, 0, -4}, {0, 1, 7, 7, 5, 16, 16}, TRUE},
      {"largest source at 3 kept", {0, 1, 7, 7, 3, 5461, 1}, {0, 1, 7, 7, 3, 5461, 1}, FALSE},
      {"source too large at 20", {0, 1, 7, 7, 20, 820, 819}, {0, 1, 7, 7, 20, 16, 819}, TRUE},
      {"source checked against the repaired factor", {0, 1, 7, 7, 0, 3000, 2340}, {0, 1, 7, 7, 7, 16, 2340}, TRUE},
      // One field at a time: each is checked on its own and alone repaired.
      {"rows too large at 20, columns kept", {0, 1, 7, 7, 20, 819, 820}, {0, 1, 7, 7, 20, 819, 16}, TRUE},
      {"no columns, rows kept", {0, 1, 7, 7, 5, 0, 12}, {0, 1, 7, 7, 5, 16, 12}, TRUE},
      {"no rows, columns kept", {0, 1, 7, 7, 5, 12, 0}, {0, 1, 7, 7, 5, 12, 16}, TRUE},
      {"minimized flag 2 alone", {2, 0, 7, 7, 7, 16, 16}, {0, 0, 7, 7, 7, 16, 16}, TRUE},
      {"crosshatch flag 2 alone", {1, 2, 7, 7, 7, 16, 16}, {1, 1, 7, 7, 7, 16, 16}, TRUE},
      {"position apart kept", {0, 1, -1, 32767, 7, 16, 16}, {0, 1, -1, 32767, 7, 16, 16}, FALSE},
  };
  for (const Case &c : cases) {
    PositionRecord pos = c.stored;
    EXPECT_EQ(RepairPositionRecord(&pos), c.fRepaired) << c.what;
    // The whole record is compared, so a repair that touched a good neighbouring field fails here
    // even when the return value is right.
    EXPECT_EQ(std::memcmp(&pos, &c.expected, sizeof pos), 0) << c.what;
  }
}

TEST(PositionRecord, EveryRepairedRecordGivesUsableSizes) {
  // Whatever was stored, every derived size is positive and fits 16 bits.
  const SHORT samples[] = {-32768, -1, 0, 1, 2, 3, 7, 20, 21, 819, 820, 5461, 5462, 32767};
  for (SHORT sFactor : samples)
    for (SHORT cSource : samples) {
      app = AppState{};
      app.pos = {0, 1, 0, 0, sFactor, cSource, cSource};
      RepairPositionRecord(&app.pos);
      ComputeStartGeometry(4, 4);
      const FrameSize frame = FrameExtent();
      EXPECT_GT(app.cxClient, 0) << sFactor << " x " << cSource;
      EXPECT_GT(frame.cx, app.cxClient) << sFactor << " x " << cSource;
      // A source that passes at a small factor can be far too large at a later one: 5461 is fine
      // at 3 but would need 109220 pixels at 20, more than a SHORT holds. Sizes must therefore
      // stay positive after each change of factor, not just after the repair.
      for (SHORT m = MAGNIFICATION_MIN; m <= MAGNIFICATION_MAX; ++m) {
        SetMagnification(m);
        EXPECT_GT(app.cxClient, 0) << sFactor << " x " << cSource << " then " << m;
        EXPECT_GT(FrameExtent().cx, app.cxClient) << sFactor << " x " << cSource << " then " << m;
      }
    }
}

// The profile calls need the window system's anchor block.
HAB Hab() {
  // The static makes the first caller initialize the window system and hands the same anchor block
  // to all later tests.
  static const HAB hab = WinInitialize(0);
  return hab;
}

// Each test gets a profile of its own in a fresh folder.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the folder's name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/zoomlet-settings-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
    setenv("PM_PROFILE", (folder_ / "os2.ini").c_str(), 1);
    Reset();
  }
  static void Reset() {
    // Clearing the state also clears the anchor block, which the profile calls need, so it is put
    // back at once.
    app = AppState{};
    app.hab = Hab();
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  static void Store(const void *pb, USHORT cb) {
    ASSERT_TRUE(WinWriteProfileData(app.hab, "Zoomlet", "Position", pb, cb));
  }
  static PositionRecord Stored() {
    PositionRecord pos{};
    // The count goes in as the room in the buffer and comes back as the size read, which is how a
    // short entry would be noticed.
    USHORT cb = sizeof pos;
    EXPECT_TRUE(WinQueryProfileData(app.hab, "Zoomlet", "Position", &pos, &cb));
    EXPECT_EQ(cb, sizeof pos);
    return pos;
  }

  std::filesystem::path folder_;
};

TEST_F(Settings, NoEntryLeavesTheDefaults) {
  LoadSettings();
  const PositionRecord defaults;
  EXPECT_EQ(std::memcmp(&app.pos, &defaults, sizeof defaults), 0);
}

TEST_F(Settings, SaveThenLoadRoundTrips) {
  app.pos = {1, 0, -20, 300, 12, 9, 11};
  SaveSettings();
  // The copy is taken after the save, so it holds the record as SaveSettings left it. The Reset
  // that follows makes sure that the loaded values come from the profile and not from memory.
  const PositionRecord saved = app.pos;
  Reset();
  LoadSettings();
  EXPECT_EQ(std::memcmp(&app.pos, &saved, sizeof saved), 0);
  const PositionRecord stored = Stored();
  EXPECT_EQ(std::memcmp(&stored, &saved, sizeof saved), 0);
}

TEST_F(Settings, DamagedEntriesStartAUsableWindow) {
  struct Case {
    const char *what;
    std::string bytes;
    PositionRecord expected;
  };
  using namespace std::string_literals;
  // The s suffix keeps the zero bytes inside each literal, so size() is the true length of the
  // entry. In the long entry the first 14 bytes fill the record and the last two are dropped.
  const Case cases[] = {
      {"factor 0", "\0\0\1\0\xc8\0\x96\0\0\0\x10\0\x10\0"s, {0, 1, 200, 150, 7, 16, 16}},
      {"factor 99", "\0\0\1\0\7\0\7\0\x63\0\x10\0\x10\0"s, {0, 1, 7, 7, 7, 16, 16}},
      {"flags 7", "\7\0\7\0\7\0\7\0\7\0\x10\0\x10\0"s, {0, 1, 7, 7, 7, 16, 16}},
      {"source 0", "\0\0\1\0\7\0\7\0\5\0\0\0\0\0"s, {0, 1, 7, 7, 5, 16, 16}},
      // The bytes overlay the defaults: the crosshatch word keeps its high byte 0.
      {"an entry of 3 bytes", "\1\0\0"s, {1, 0, 7, 7, 7, 16, 16}},
      {"an entry longer than the record", "\0\0\0\0\x09\0\x0a\0\3\0\4\0\5\0\xff\xff"s, {0, 0, 9, 10, 3, 4, 5}},
  };
  for (const Case &c : cases) {
    // A short entry replaces only the leading bytes, so each case has to start from the defaults
    // and not from the record of the case before.
    Reset();
    Store(c.bytes.data(), static_cast<USHORT>(c.bytes.size()));
    LoadSettings();
    EXPECT_EQ(std::memcmp(&app.pos, &c.expected, sizeof app.pos), 0) << c.what;
    ComputeStartGeometry(4, 4);
    EXPECT_GT(app.cxClient, 0) << c.what;
  }
}

}  // namespace
