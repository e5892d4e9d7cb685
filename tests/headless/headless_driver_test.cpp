// SPDX-License-Identifier: MIT
// Scripted sessions on the headless driver: the events, their virtual
// times, pipes, screenshots and the settings that fail.
#include "drivers/headless/HeadlessDriver.h"

#include <fcntl.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "display/DisplayError.h"
#include "drivers/headless/MemoryInput.h"
#include "gfx/Png.h"
#include "gfx/Wallpaper.h"
#include "support.h"
#include "temp_dir.h"

namespace pm {
namespace {

using headless_test::Describe;
using headless_test::Session;
using Events = std::vector<std::string>;

// Plays scripted or in-memory input through a HeadlessDriver and checks the events that come out,
// written as text with the pointer's place and the virtual time. Scripted puts a script into the
// test's own folder and points a config at it, Play builds a driver from that and lets Session
// collect its events, and whatever the driver complains about lands in `errors` through the
// callback from Errors. Tests that need to act between two events, or to present windows, build
// the driver themselves and call WaitEvent, PollEvent or Advance. The later tests cover
// screenshots, wallpapers and settings that the constructor refuses.
class HeadlessDriverTest : public testing::Test {
 protected:
  // A 64x48 screen (pointer starting at 32,24) playing `script`.
  HeadlessConfig Scripted(const std::string &script) {
    // The name is the same for each call, so a test that plays several scripts replaces the file
    // each time. The earlier driver must be finished with it by then, as it is when Play returns.
    test_support::WriteFile((dir / "script").string(), script);
    HeadlessConfig c;
    c.width = 64;
    c.height = 48;
    c.input = (dir / "script").string();
    // A relative name in a `shot` line is resolved against this folder, so pictures land beside
    // the script and not in the working directory.
    c.shots = dir.Path().string();
    return c;
  }

  // The driver lives only for this call. Its events come back by value and its complaints stay in
  // `errors`, so both can be checked afterwards.
  Events Play(const std::string &script) {
    HeadlessDriver driver(Scripted(script), Errors());
    return Session(driver);
  }

  // The callback holds the fixture's `this`, so a driver given it must not outlive the fixture.
  // Drivers that are locals of a test body meet that.
  ErrorLines Errors() {
    return [this](const std::string &line) { errors << line << '\n'; };
  }

  test_support::TempDir dir;
  // Nothing clears this between sessions. In a test that calls Play in a loop, one complaint also
  // fails the check of the cases after it.
  std::ostringstream errors;
};

// `expected` is the whole session, so it includes the close and the end that follow when the
// script runs out.
struct SessionCase {
  const char *script;
  Events expected;
};

TEST_F(HeadlessDriverTest, ScriptVerbsGiveTheirEventsAtTheirTimes) {
  // A step takes 10 ms, and a click or double click is followed by 1000 ms more, so that two
  // clicks don't merge: up at 30, then close at 30 + 1000 + 10 = 1040. A drag moves in at most 8
  // steps here, fewer when the way is shorter: 10,10 to 7,11 is 3 pixels at its longest, so 3
  // moves, with fractions cut off until the last one lands on the target. Positions off the 64x48
  // screen are clamped, so -9,100 becomes 0,47.
  const std::vector<SessionCase> cases = {
      {"", {"close at 32,24 @10", "end at 32,24 @10"}},
      {"# only a comment\n\n", {"close at 32,24 @10", "end at 32,24 @10"}},
      {"move 5 6\n", {"move at 5,6 @10", "close at 5,6 @20", "end at 5,6 @20"}},
      {"move -9 100\n", {"move at 0,47 @10", "close at 0,47 @20", "end at 0,47 @20"}},
      {"press 3\nrelease 3\n", {"down 3 at 32,24 @10", "up 3 at 32,24 @20", "close at 32,24 @30", "end at 32,24 @30"}},
      {"move 1 2\nclick 1\n",
       {"move at 1,2 @10", "down 1 at 1,2 @20", "up 1 at 1,2 @30", "close at 1,2 @1040", "end at 1,2 @1040"}},
      {"click 1\nclick 1\n",
       {"down 1 at 32,24 @10", "up 1 at 32,24 @20", "down 1 at 32,24 @1030", "up 1 at 32,24 @1040",
        "close at 32,24 @2050", "end at 32,24 @2050"}},
      {"dblclick 2\n",
       {"down 2 at 32,24 @10", "up 2 at 32,24 @20", "down 2 at 32,24 @30", "up 2 at 32,24 @40", "close at 32,24 @1050",
        "end at 32,24 @1050"}},
      {"move 0 0\ndrag 16 8\n",
       {"move at 0,0 @10", "down 1 at 0,0 @20", "move at 2,1 @30", "move at 4,2 @40", "move at 6,3 @50",
        "move at 8,4 @60", "move at 10,5 @70", "move at 12,6 @80", "move at 14,7 @90", "move at 16,8 @100",
        "up 1 at 16,8 @110", "close at 16,8 @120", "end at 16,8 @120"}},
      {"move 10 10\ndrag 7 11\n",
       {"move at 10,10 @10", "down 1 at 10,10 @20", "move at 9,10 @30", "move at 8,10 @40", "move at 7,11 @50",
        "up 1 at 7,11 @60", "close at 7,11 @70", "end at 7,11 @70"}},
      {"drag 32 24\n", {"down 1 at 32,24 @10", "up 1 at 32,24 @20", "close at 32,24 @30", "end at 32,24 @30"}},
      {"key enter\nkey q\n",
       {"key Enter at 32,24 @10", "key q at 32,24 @20", "close at 32,24 @30", "end at 32,24 @30"}},
      {"wait 250\nkey a\n", {"key a at 32,24 @260", "close at 32,24 @270", "end at 32,24 @270"}},
      {"close\nkey a\n", {"close at 32,24 @10", "key a at 32,24 @20", "close at 32,24 @30", "end at 32,24 @30"}},
      // A wait past the clock's end stops it there: wrapped round, the second
      // press would come 20 ms after the first, a double click.
      {"click 1\nwait 18446744073709550616\nclick 1\n",
       {"down 1 at 32,24 @10", "up 1 at 32,24 @20", "down 1 at 32,24 @18446744073709551615",
        "up 1 at 32,24 @18446744073709551615", "close at 32,24 @18446744073709551615",
        "end at 32,24 @18446744073709551615"}},
      {"wait 18446744073709551615\nwait 5\n",
       {"close at 32,24 @18446744073709551615", "end at 32,24 @18446744073709551615"}},
  };
  for (const SessionCase &c : cases) {
    EXPECT_EQ(Play(c.script), c.expected) << c.script;
    // An empty report shows that the script was accepted in full; the events alone wouldn't reveal
    // a complaint.
    EXPECT_EQ(errors.str(), "") << c.script;
  }
}

// The window system's side of a choice, written into the session's log:
// each question, then (by Session) each event.
struct OpenMenus final : MenuItemFinder {
  // The question is logged before the lookup, so labels that aren't found show up in the log too.
  std::optional<POINTL> FindMenuItem(std::string_view label) override {
    log->push_back("find " + std::string(label));
    // The map compares with plain std::string keys, so the view has to be turned into a string for
    // the lookup.
    const auto it = items.find(std::string(label));
    if (it == items.end()) return std::nullopt;
    return it->second;
  }
  std::map<std::string, POINTL> items;
  // Borrowed from the test and used without a null check, so it must be set before the driver asks
  // for a label.
  Events *log = nullptr;
};

// The longest run of the labels that an item has goes first; each item is
// clicked at the choice's time, and the next asked for only after the
// click has been handed out (so a submenu it opens can answer).
TEST_F(HeadlessDriverTest, ChooseClicksWhereTheWindowSystemFindsEachItem) {
  HeadlessDriver driver(
      Scripted("move 1 2\nchoose Magnification  5x\nkey a\nchoose About Zoomlet... Crosshatch\nmove 3 4\n"), Errors());
  Events log;
  OpenMenus menus;
  // There is no entry for "Magnification 5x" as a whole, which forces the driver to try the
  // shorter "Magnification" and then ask for "5x" on its own. "Crosshatch" is left out to make the
  // second choice fail halfway.
  menus.items = {{"Magnification", {40, 30}}, {"5x", {50, 20}}, {"About Zoomlet...", {10, 10}}};
  menus.log = &log;
  // The finder has to be in place before the first `choose` is played; without one the driver
  // reports that no menu has the item.
  driver.SetMenuItemFinder(&menus);
  // Events are pulled one at a time instead of through Session, so that the finder's questions and
  // the events share one log and their order can be compared.
  for (;;) {
    const auto e = driver.WaitEvent(std::nullopt);
    ASSERT_TRUE(e);
    log.push_back(Describe(*e));
    if (e->kind == InputKind::PointerMove) {
      // Checked before the next wait, while this move is still the latest event handed out.
      EXPECT_EQ(driver.PointerPos().x, e->pt.x) << "the pointer is where the event put it";
    }
    if (e->kind == InputKind::EndOfInput) break;
  }
  // The move, press and release of each item share the time of their `choose`, 20 for the first
  // and 40 for the second. The clicks don't change where the script believes the pointer is: the
  // key after the first choice comes at 1,2, not at 50,20. When "Crosshatch" isn't found, the
  // click on "About Zoomlet..." has already gone out, and the script goes on with its next line at
  // 50.
  EXPECT_EQ(log, (Events{"move at 1,2 @10",
                         "find Magnification 5x",
                         "find Magnification",
                         "move at 40,30 @20",
                         "down 1 at 40,30 @20",
                         "up 1 at 40,30 @20",
                         "find 5x",
                         "move at 50,20 @20",
                         "down 1 at 50,20 @20",
                         "up 1 at 50,20 @20",
                         "key a at 1,2 @30",
                         "find About Zoomlet... Crosshatch",
                         "find About Zoomlet...",
                         "move at 10,10 @40",
                         "down 1 at 10,10 @40",
                         "up 1 at 10,10 @40",
                         "find Crosshatch",
                         "move at 3,4 @50",
                         "close at 3,4 @60",
                         "end at 3,4 @60"}));
  // Only the label that was finally missing is reported. The longer runs that were tried first
  // leave no complaint.
  EXPECT_EQ(errors.str(), "choose: no open menu has an item \"Crosshatch\"\n");
}

// Without a window system to ask, no menu is open: the script goes on.
TEST_F(HeadlessDriverTest, ChooseWithNoWindowSystemSaysSoAndTakesItsStep) {
  // The failed choice still uses its 10 ms, so the key comes at 20 and not at 10. The two blanks
  // in the label are reduced to one in the report.
  EXPECT_EQ(Play("choose Magnification  5x\nkey a\n"),
            (Events{"key a at 32,24 @20", "close at 32,24 @30", "end at 32,24 @30"}));
  EXPECT_EQ(errors.str(), "choose: no open menu has an item \"Magnification 5x\"\n");
}

TEST_F(HeadlessDriverTest, AMalformedLineIsReportedAndEndsTheSession) {
  const Events events = Play("move 1 1\n\nbogus 3\nkey a\n");
  // Lines before the bad one are still played. The `key a` after it isn't, and the session closes
  // one step later as if the script had ended there.
  EXPECT_EQ(events, (Events{"move at 1,1 @10", "close at 1,1 @20", "end at 1,1 @20"}));
  EXPECT_EQ(errors.str(), (dir / "script").string() + ":3: unknown command \"bogus\"\n");
}

TEST_F(HeadlessDriverTest, WithoutAScriptTheSessionCloses) {
  // With no input set there is nothing to play. The pointer starts in the middle of the screen, 8
  // / 2 = 4 in both directions.
  HeadlessConfig c;
  c.width = 8;
  c.height = 8;
  HeadlessDriver driver(c, Errors());
  EXPECT_EQ(Session(driver), (Events{"close at 4,4 @10", "end at 4,4 @10"}));
  // Every later wait gets the end again, at once.
  const auto again = driver.WaitEvent(5000);
  // The time in the repeated end is still 10, so the 5000 ms timeout wasn't used up.
  ASSERT_TRUE(again);
  EXPECT_EQ(Describe(*again), "end at 4,4 @10");
}

TEST_F(HeadlessDriverTest, ATimeoutBeforeTheNextEventAdvancesTheClockToIt) {
  // Key a is due at 100 + 10 = 110. A wait that runs out first returns nothing and moves the clock
  // by its whole timeout: 30, then 30 + 50 = 80, and a timeout of 0 leaves it at 80.
  HeadlessDriver driver(Scripted("wait 100\nkey a\nkey b\n"), Errors());
  EXPECT_FALSE(driver.WaitEvent(30));
  EXPECT_EQ(driver.NowMs(), 30u);
  EXPECT_FALSE(driver.WaitEvent(50));
  EXPECT_EQ(driver.NowMs(), 80u);
  EXPECT_FALSE(driver.WaitEvent(0));
  EXPECT_EQ(driver.NowMs(), 80u);
  // 80 + 30 is exactly 110. An event due at the very moment the timeout ends is delivered, not put
  // off to the next call.
  const auto a = driver.WaitEvent(30);  // 20 left of the wait, then a step
  ASSERT_TRUE(a);
  EXPECT_EQ(Describe(*a), "key a at 32,24 @110");
  EXPECT_FALSE(driver.WaitEvent(9));  // the step to b is 10
  EXPECT_EQ(driver.NowMs(), 119u);
  const auto b = driver.WaitEvent(1);
  ASSERT_TRUE(b);
  EXPECT_EQ(Describe(*b), "key b at 32,24 @120");
  // The close is one step away, at 130, so a poll at 120 finds nothing.
  EXPECT_FALSE(driver.PollEvent());
}

// Input queued in memory, delivered by poll: what is due comes without a
// wait, what lies ahead only once the clock has moved there.
TEST_F(HeadlessDriverTest, PollDeliveryHandsOutWhatIsDueAndWaitsForTheRest) {
  HeadlessConfig c;
  c.width = 64;
  c.height = 48;
  auto memory = std::make_unique<MemoryInput>(POINTL{0, 0});
  // The driver takes ownership of the input below, so this reference is taken first and is valid
  // only as long as the driver lives.
  MemoryInput &input = *memory;
  HeadlessDriver driver(c, std::move(memory), HeadlessDriver::Delivery::Poll);
  const auto poll = [&] {
    const auto e = driver.PollEvent();
    return e ? Describe(*e) : std::string("nothing");
  };
  // Input queued in memory has no 10 ms steps and no pause after a click. Only Wait moves the
  // time, so the first three events are all at 0 and the key is at 40.
  input.Move(3, 4);
  input.Click(2);
  input.Wait(40);
  input.Key({.named = NamedKey::Enter});
  EXPECT_EQ(poll(), "move at 3,4 @0");
  EXPECT_EQ(poll(), "down 2 at 3,4 @0");
  EXPECT_EQ(poll(), "up 2 at 3,4 @0");
  EXPECT_EQ(poll(), "nothing") << "the key lies 40 ms ahead";
  // Advance jumps the clock to the next queued event and returns true. It returns false and leaves
  // the clock alone when an event is already due, which a poll must fetch first, or when nothing
  // is queued.
  EXPECT_TRUE(driver.Advance());
  EXPECT_EQ(driver.NowMs(), 40u);
  EXPECT_FALSE(driver.Advance()) << "the key is due";
  EXPECT_EQ(poll(), "key Enter at 3,4 @40");
  EXPECT_EQ(poll(), "nothing");
  EXPECT_FALSE(driver.Advance()) << "nothing queued";
  // An unlimited wait on an empty queue returns an event instead of blocking.
  ASSERT_TRUE(driver.WaitEvent(std::nullopt));
  EXPECT_EQ(input.Pending(), 0u);
  // The end of memory input lasts only until more is queued.
  input.Wait(5);
  input.Close();
  // The close lies 5 ms ahead, at 45, and a poll doesn't move the clock to it. Session waits, so
  // it gets there, and the end follows at the same time.
  EXPECT_EQ(poll(), "nothing");
  EXPECT_EQ(Session(driver), (Events{"close at 3,4 @45", "end at 3,4 @45"}));
}

TEST_F(HeadlessDriverTest, IdleDeliveryOfMemoryInputWaitsForTheRuntime) {
  HeadlessConfig c;
  auto memory = std::make_unique<MemoryInput>(POINTL{1, 1});
  memory->Key({.ch = 'a'});
  memory->Wait(7);
  // Queued as an event of its own after the wait, so the session ends at 7 without a close before
  // it.
  memory->End();
  HeadlessDriver driver(c, std::move(memory), HeadlessDriver::Delivery::Idle);
  // The key is due at 0 already, yet with Idle delivery a poll doesn't hand it out. It comes only
  // once Session waits.
  EXPECT_FALSE(driver.PollEvent());
  EXPECT_EQ(Session(driver), (Events{"key a at 1,1 @0", "end at 1,1 @7"}));
}

TEST_F(HeadlessDriverTest, ThePointerFollowsTheDeliveredEventsAndGrabsAreRecorded) {
  HeadlessDriver driver(Scripted("move 3 4\nmove 60 40\n"), Errors());
  // Before the first event the pointer is at its starting place, the middle of the screen, though
  // the script has moves to play.
  EXPECT_EQ(driver.PointerPos().x, 32);
  ASSERT_TRUE(driver.WaitEvent(std::nullopt));
  EXPECT_EQ(driver.PointerPos().x, 3);
  EXPECT_EQ(driver.PointerPos().y, 4);
  // A grab is only noted: the next scripted move is delivered and followed as before.
  driver.GrabPointer(true);
  EXPECT_TRUE(driver.PointerGrabbed());
  ASSERT_TRUE(driver.WaitEvent(std::nullopt));
  EXPECT_EQ(driver.PointerPos().x, 60);
  driver.GrabPointer(false);
  EXPECT_FALSE(driver.PointerGrabbed());
}

// The test writes the next line only once the driver has delivered the
// event before it, as a test driving a live session would.
TEST_F(HeadlessDriverTest, AScriptOnAPipeIsPlayedAsItIsWritten) {
  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::promise<void> movedPromise;
  std::future<void> moved = movedPromise.get_future();
  // The future of a promise never reports `deferred`, so this value remains only if the writer
  // gave up before its wait.
  std::future_status waited = std::future_status::deferred;
  // Opening a FIFO for writing blocks until a reader opens it, so the writer needs a thread of its
  // own while the driver opens the other end.
  std::thread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    const std::string first = "move 7 8\n";
    (void)!::write(fd, first.data(), first.size());
    // The limit turns a driver that reads ahead to the end of the pipe into a failed check instead
    // of a hang: after 20 s the rest is written and the pipe closed.
    waited = moved.wait_for(std::chrono::seconds(20));
    const std::string rest = "wait 5\nkey Escape\n";
    (void)!::write(fd, rest.data(), rest.size());
    ::close(fd);
  });
  HeadlessConfig c;
  c.width = 64;
  c.height = 48;
  c.input = fifo;
  HeadlessDriver driver(c, Errors());
  const auto first = driver.WaitEvent(std::nullopt);
  // Set even if no event came, so the writer isn't held up. The ASSERT on `first` waits until
  // after the join, because leaving the test with a joinable thread would terminate the program.
  movedPromise.set_value();
  const Events rest = Session(driver);
  writer.join();
  EXPECT_EQ(waited, std::future_status::ready) << "the first event came only once more was written";
  ASSERT_TRUE(first);
  EXPECT_EQ(Describe(*first), "move at 7,8 @10");
  // The virtual clock ignores how long the writer took: 10 + 5 for the wait + 10 for the step =
  // 25.
  EXPECT_EQ(rest, (Events{"key Escape at 7,8 @25", "close at 7,8 @35", "end at 7,8 @35"}));
}

TEST_F(HeadlessDriverTest, AShotIsTheWholeScreenAsTheUserSeesIt) {
  // One shot has a bare name and the other an absolute path, which is used as it stands.
  HeadlessDriver driver(Scripted("shot first.png\nwait 10\nshot " + (dir / "second.png").string() + "\n"), Errors());
  driver.CreateTopLevel(1, {});
  const Surface window(4, 3, 0x00FF00);
  // The rectangle is the size of the surface, 14 - 10 = 4 by 23 - 20 = 3, and its right and upper
  // edges lie outside it. The window is presented before Session because the shots are taken while
  // the script plays.
  driver.ConfigureTopLevel(1, {10, 20, 14, 23}, true, {0, 0});
  driver.Present(1, window, window.Bounds());
  Session(driver);
  EXPECT_EQ(errors.str(), "");

  for (const char *name : {"first.png", "second.png"}) {
    Surface shot;
    ReadPng(dir / name, shot);
    Surface screen;
    driver.ReadScreen({0, 0, 64, 48}, screen);
    ASSERT_EQ(shot.Width(), 64);
    ASSERT_EQ(shot.Height(), 48);
    for (LONG y = 0; y < 48; ++y)
      for (LONG x = 0; x < 64; ++x) ASSERT_EQ(shot.At(x, y), screen.At(x, y)) << name << " " << x << "," << y;
    EXPECT_EQ(shot.At(10, 20), 0x00FF00u);
    // 13,22 is the last window pixel in both directions. One to the right, at 14,22, the wallpaper
    // shows again.
    EXPECT_EQ(shot.At(13, 22), 0x00FF00u);
    EXPECT_EQ(shot.At(14, 22), WallpaperPixel(14, 22));
  }
}

TEST_F(HeadlessDriverTest, AShotThatCannotBeWrittenEndsTheSession) {
  const Events events = Play("key a\nshot missing/shot.png\nkey b\n");
  EXPECT_EQ(events, (Events{"key a at 32,24 @10", "close at 32,24 @20", "end at 32,24 @20"}));
  const std::string report = errors.str();
  // rfind with position 0 is a prefix test. The reason after the path is left open because it
  // isn't fixed by this test.
  EXPECT_EQ(report.rfind((dir / "script").string() + ":2: shot: " + (dir / "missing/shot.png").string() + ": ", 0), 0u)
      << report;
}

TEST_F(HeadlessDriverTest, AWallpaperPngIsTiledFromTheUpperLeft) {
  Surface tile(3, 2);
  // Each pixel gets a colour of its own, 0x100 to 0x102 in the lower row and 0x200 to 0x202 in the
  // upper, so a shifted or flipped tile can't pass.
  for (LONG y = 0; y < 2; ++y)
    for (LONG x = 0; x < 3; ++x) tile.Set(x, y, static_cast<Pixel>(0x100 * (y + 1) + x));
  WritePng(tile, (dir / "tile.png").string());
  HeadlessConfig c;
  c.width = 7;
  c.height = 5;
  c.wallpaper = (dir / "tile.png").string();
  HeadlessDriver driver(c, Errors());
  Surface screen;
  driver.ReadScreen({0, 0, 7, 5}, screen);
  // y counts upwards, so row 0 from the top is y = 4 on the screen and y = 1 in the tile. For x =
  // 4 and row = 3 the screen pixel 4,1 must equal tile pixel 1,0, which is 0x101.
  for (LONG row = 0; row < 5; ++row)  // counted from the top
    for (LONG x = 0; x < 7; ++x) EXPECT_EQ(screen.At(x, 4 - row), tile.At(x % 3, 1 - row % 2)) << x << "," << row;
}

// 16384 x 16384 black but for a white upper-left pixel, one bit a pixel: a
// file of 33 KB whose whole picture would take a gigabyte as pixels.
void WriteHugePicture(const std::string &path) {
  constexpr png_uint_32 kSide = 16384;
  std::FILE *file = std::fopen(path.c_str(), "wb");
  // A failed ASSERT returns from this helper only; the test that called it goes on.
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, kSide, kSide, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Eight pixels share a byte, so a row takes 16384 / 8 = 2048 bytes. This one buffer serves all
  // rows.
  std::vector<png_byte> row(kSide / 8);
  // PNG puts the leftmost pixel in the highest bit, and a set bit is white in one-bit grey.
  row[0] = 0x80;
  png_write_row(png, row.data());
  row[0] = 0;
  for (png_uint_32 y = 1; y < kSide; ++y) png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

long PeakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // This is the highest value so far and never falls, even when memory is freed. Only the growth
  // between two calls in one process says what the code between them needed. Linux counts it in
  // kilobytes.
  return usage.ru_maxrss;
}

// The child exits with 0 only if the white pixel is at the upper left, 0,47, with black beside and
// below it, and the peak grew by less than 64 MiB. Decoding all 16384 rows into pixels would go
// far beyond that.
TEST_F(HeadlessDriverTest, AWallpaperIsReadOnlyAsFarAsTheScreenShowsIt) {
  WriteHugePicture((dir / "huge.png").string());
  HeadlessConfig c;
  c.width = 64;
  c.height = 48;
  c.wallpaper = (dir / "huge.png").string();
  // In a child of its own, so that its peak is the driver's alone.
  EXPECT_EXIT(
      {
        const long before = PeakResidentKilobytes();
        HeadlessDriver driver(c, Errors());
        Surface screen;
        driver.ReadScreen({0, 0, 64, 48}, screen);
        const long grown = PeakResidentKilobytes() - before;
        std::fprintf(stderr, "grew by %ld KiB\n", grown);
        const bool right = screen.At(0, 47) == 0xFFFFFF && screen.At(1, 47) == 0 && screen.At(0, 46) == 0;
        std::exit(right && grown < 64 * 1024 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(HeadlessDriverTest, SettingsThatCannotBeUsedNameThemselves) {
  test_support::WriteFile((dir / "text.png").string(), "not a picture");
  struct Case {
    std::string wallpaper, input, expected;
  };
  // Each case gives just one of the two settings a bad path, so the name at the front of the
  // message can be checked against the setting at fault.
  const std::vector<Case> cases = {
      {(dir / "text.png").string(), "", "PM_HEADLESS_WALLPAPER: " + (dir / "text.png").string() + ": not a PNG file"},
      {(dir / "none.png").string(), "",
       "PM_HEADLESS_WALLPAPER: " + (dir / "none.png").string() + ": cannot open: No such file or directory"},
      {"", (dir / "none.txt").string(),
       "PM_HEADLESS_INPUT: cannot read \"" + (dir / "none.txt").string() + "\": No such file or directory"},
      {"", dir.Path().string(), "PM_HEADLESS_INPUT: cannot read \"" + dir.Path().string() + "\": Is a directory"},
      // A device is refused before it is read: /dev/zero would never end.
      {"", "/dev/zero", "PM_HEADLESS_INPUT: cannot read \"/dev/zero\": not a regular file or FIFO"},
      {"/dev/zero", "", "PM_HEADLESS_WALLPAPER: /dev/zero: not a regular file"},
      {(dir / "wallpaper.fifo").string(), "",
       "PM_HEADLESS_WALLPAPER: " + (dir / "wallpaper.fifo").string() + ": not a regular file"},
  };
  // The path is already in the table above, but the FIFO must exist before the loop reaches its
  // case. Nobody writes to it, so a driver that simply opened it for reading would block.
  ASSERT_EQ(::mkfifo((dir / "wallpaper.fifo").c_str(), 0600), 0);
  for (const Case &c : cases) {
    HeadlessConfig config;
    config.width = 4;
    config.height = 4;
    config.wallpaper = c.wallpaper;
    config.input = c.input;
    try {
      // The constructor itself must throw. Getting past this line means that the setting was
      // accepted, which the next line records as a failure without stopping the other cases.
      HeadlessDriver driver(config, Errors());
      ADD_FAILURE() << c.expected << ": accepted";
    } catch (const DisplayError &e) {
      EXPECT_EQ(std::string(e.what()), c.expected);
    }
  }
}

}  // namespace
}  // namespace pm
