// SPDX-License-Identifier: MIT
// The real zoomlet on the headless desktop, driven by scripts and checked by
// its profile, its screenshots and its call trace.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/Wallpaper.h"
#include "os2.h"
#include "temp_dir.h"
#include "zoomlet_run.h"

namespace {

using scenario::ExpectView;
using scenario::Record;
using scenario::Session;
using test_support::Hex;
using test_support::TraceRecord;
using test_support::TraceRow;
using Rows = std::vector<TraceRow>;

// Drives the real zoomlet with input scripts and checks what a run leaves behind: exit status,
// stored profile record, call trace and screenshots. Tests make a Session, may seed its profile
// with Store or StoreBytes, run a script to its end, and only then read the results; where two
// instances matter, Start, Send and Finish or Kill keep one of them open. A record's seven numbers
// are minimized, grid on, x, y, enlargement factor, columns and rows. Screen coordinates count
// from the lower-left corner. IndexOf returns the trace's size when a call is absent, so callers
// must compare against that.
std::size_t IndexOf(const std::vector<TraceRecord> &trace, const std::string &name, std::size_t from = 0) {
  for (std::size_t i = from; i < trace.size(); ++i)
    if (trace[i].name == name) return i;
  return trace.size();
}

// The frame's first placing: where, how large, SWP_SIZE | SWP_MOVE.
std::vector<std::string> Placed(LONG x, LONG y, LONG cx, LONG cy) {
  // The order is that of WinSetWindowPos: the window's handle, left open because it is not known
  // beforehand, the window to insert behind, then the place, the size and the flags.
  return {"*",
          "0x0",
          std::to_string(x),
          std::to_string(y),
          std::to_string(cx),
          std::to_string(cy),
          Hex(SWP_SIZE | SWP_MOVE)};
}

TEST(Zoomlet, FirstStartWithoutAProfile) {
  Session session;
  const auto done = session.Run("shot start.png\n");
  EXPECT_EQ(done.status, 0) << done.errors;  // a normal end
  const auto positions = session.Calls("WinSetWindowPos");
  ASSERT_FALSE(positions.empty());
  // 119 is 16 source pixels at 7 screen pixels each, less the grid line that the last one does not
  // need, plus a 4-pixel border on both sides: 16 * 7 - 1 + 8.
  EXPECT_TRACE(std::vector<TraceRecord>{positions[0]}, (Rows{{"WinSetWindowPos", Placed(7, 7, 119, 119)}}),
               "the first placing");

  // The title bar and system menu go to the object window before the frame shows.
  const auto trace = session.Trace();
  const std::size_t show = IndexOf(trace, "WinSetWindowPos");
  // Stands for "never shown" until the loop finds the showing call.
  const std::size_t shown = trace.size();
  std::size_t detached = 0, firstShow = shown;
  for (std::size_t i = show; i < trace.size(); ++i) {
    const TraceRecord &r = trace[i];
    // Counts only successful moves to the object window between the first placing and the call
    // with SWP_SHOW alone. The loop stops there, so a control detached after the frame became
    // visible would be missed and the count of 2 would fail.
    if (r.name == "WinSetParent" && r.args[1] == Hex(HWND_OBJECT) && r.args[2] == "0x0" && r.result == "0x1")
      detached++;
    if (r.name == "WinSetWindowPos" && r.args.back() == Hex(SWP_SHOW)) {
      firstShow = i;
      break;
    }
  }
  EXPECT_EQ(detached, 2u);
  EXPECT_LT(firstShow, shown);
  EXPECT_FALSE(session.StoredBytes()) << "nothing changed, so nothing is written";

  // A bare 4-pixel sizing border around the view, nothing above it.
  const pm::Surface shot = session.Shot("start.png");
  // The frame covers 7 to 125 in both directions (7 + 119 - 1), so (6, 6) and (126, 126) are the
  // nearest diagonal pixels outside it and must still be wallpaper. (125, 130) lies just above the
  // frame, where a title bar would be, and (7, 7) is the border's own corner.
  EXPECT_EQ(shot.At(6, 6), pm::WallpaperPixel(6, 6));
  EXPECT_EQ(shot.At(126, 126), pm::WallpaperPixel(126, 126));
  EXPECT_EQ(shot.At(125, 130), pm::WallpaperPixel(125, 130)) << "no title bar";
  EXPECT_NE(shot.At(7, 7), pm::WallpaperPixel(7, 7));
}

TEST(Zoomlet, ViewShowsTheBlockAtThePointer) {
  for (const bool fGrid : {true, false}) {
    Session session;
    // The second number turns the grid off; the rest repeats a first start's place, factor and
    // size, so the default ViewAt still fits apart from fGrid.
    if (!fGrid) session.Store({0, 0, 7, 7, 7, 16, 16});
    // Two pointer places in one run show that the view follows the pointer and not just that it
    // was right once.
    const auto done = session.Run("move 100 200\nshot view.png\nmove 300 500\nshot moved.png\n");
    EXPECT_EQ(done.status, 0) << done.errors;
    SCOPED_TRACE(fGrid ? "grid on" : "grid off");
    ExpectView(session.Shot("view.png"), {100, 200}, {.fGrid = fGrid});
    ExpectView(session.Shot("moved.png"), {300, 500}, {.fGrid = fGrid});
  }
}

TEST(Zoomlet, DragMovesTheWindowAndSavesWhereItEnded) {
  Session session;
  // The first paint after the drag records it: the next pointer move causes one.
  const auto done = session.Run("move 50 50\ndrag 243 193\nmove 300 300\nshot moved.png\n");
  EXPECT_EQ(done.status, 0) << done.errors;
  const auto stored = session.Stored();
  ASSERT_TRUE(stored);
  // The drag goes from (50, 50) to (243, 193), that is 193 right and 143 up, so the frame's corner
  // moves from (7, 7) to (200, 150). Factor and size must stay as they were.
  EXPECT_EQ(*stored, (Record{0, 1, 200, 150, 7, 16, 16}));
  // Paints during the drag saw the capture held and recorded nothing.
  std::size_t cHeld = 0;
  for (const TraceRecord &call : session.Calls("WinQueryCapture"))
    if (call.result != "0x0") cHeld++;
  // Makes sure that a paint did happen while the capture was held; without it the two counts below
  // would prove nothing about paints during the drag.
  EXPECT_GT(cHeld, 0u);
  // One query of the place and one write for the whole drag: only the paint after the release may
  // record it.
  EXPECT_EQ(session.Calls("WinQueryWindowPos").size(), 1u);
  EXPECT_EQ(session.Calls("WinWriteProfileData").size(), 1u);
  const pm::Surface shot = session.Shot("moved.png");
  // (8, 8) was inside the border at the old place and must show wallpaper again; (201, 151) is
  // inside the border at the new one.
  EXPECT_EQ(shot.At(8, 8), pm::WallpaperPixel(8, 8));
  EXPECT_NE(shot.At(201, 151), pm::WallpaperPixel(201, 151));
}

TEST(Zoomlet, AFinishedDragIsKeptWithoutAnotherPointerMove) {
  const struct {
    const char *what;
    std::string after;  // what follows the drag, the pointer left where the drag ended
    Record expected;
  } cases[] = {
      {"the session ends", "", {0, 1, 200, 150, 7, 16, 16}},
      {"a double click in place minimizes", "dblclick 1\n", {1, 1, 200, 150, 7, 16, 16}},
  };
  for (const auto &c : cases) {
    Session session;
    // Unlike the test above, no move follows the drag, so the place must be saved by what comes
    // next: the end of the session or the minimizing.
    const auto done = session.Run("move 50 50\ndrag 243 193\n" + c.after);
    EXPECT_EQ(done.status, 0) << done.errors;
    // Stored() is compared as an optional, so a missing entry fails here as well as a wrong one.
    EXPECT_EQ(session.Stored(), c.expected) << c.what;
  }
}

TEST(Zoomlet, AStoredPlaceOffTheScreenOpensOnIt) {
  Session session;
  session.Store({0, 1, 3000, 2000, 7, 16, 16});
  // The 119-pixel frame goes into the screen's upper-right corner, its client 4 pixels in.
  const auto done = session.Run("move 300 300\nshot start.png\n");
  EXPECT_EQ(done.status, 0) << done.errors;
  // The client's corner comes to (909, 653) on the 1024 x 768 screen.
  ExpectView(session.Shot("start.png"), {300, 300}, {.x0 = 1024 - 119 + 4, .y0 = 768 - 119 + 4});
  // Opening at a corrected place must not overwrite the stored one: 3000, 2000 stays in the
  // profile.
  EXPECT_EQ(session.Stored(), (Record{0, 1, 3000, 2000, 7, 16, 16})) << "the record is the user's to change";
  EXPECT_TRUE(session.Calls("WinWriteProfileData").empty());
}

TEST(Zoomlet, DragThatEndsWhereItBeganWritesNothing) {
  Session session;
  // The drag is spelled out as press, moves and release so that the pointer can wander and return
  // to (50, 50). The last move causes the paint that records the place.
  const auto done = session.Run("move 50 50\npress 1\nmove 90 80\nmove 120 40\nmove 50 50\nrelease 1\nmove 60 60\n");
  EXPECT_EQ(done.status, 0) << done.errors;
  EXPECT_FALSE(session.StoredBytes());
  // Tells "recorded but unchanged" from "never looked at": the place was queried once, and as it
  // equalled the old one no entry was written.
  EXPECT_EQ(session.Calls("WinQueryWindowPos").size(), 1u) << "the move was still recorded";
}

TEST(Zoomlet, ResizeSnapsToWholeEnlargedPixels) {
  struct Case {
    const char *what;
    std::string script;  // from the default frame at (7, 7), 119 x 119
    Record expected;
  };
  // A frame n columns wide measures n * 7 + 7. Dragging the right border by 28 gives 119 + 28 =
  // 147, exactly 20 columns; by 30 it gives 149, which falls back to the same 20. The last case
  // takes the upper-right corner, where two borders meet, far past the smallest size and must stop
  // at 5 by 5.
  const Case cases[] = {
      // The right border runs from x 122 to 125.
      {"147 wide gives 20 columns", "move 124 60\ndrag 152 60\n", {0, 1, 7, 7, 7, 20, 16}},
      {"off the grid snaps", "move 124 60\ndrag 154 60\n", {0, 1, 7, 7, 7, 20, 16}},
      {"the square minimum", "move 124 124\ndrag 10 10\n", {0, 1, 7, 7, 7, 5, 5}},
  };
  for (const Case &c : cases) {
    Session session;
    const auto done = session.Run(c.script + "shot resized.png\n");
    EXPECT_EQ(done.status, 0) << done.errors;
    EXPECT_EQ(session.Stored(), c.expected) << c.what;
  }
}

TEST(Zoomlet, ResizeAgainstTheScreensEdgeKeepsToTheGrid) {
  Session session;
  // The right border runs from x 1010 to 1013; two enlarged pixels more would pass the edge.
  session.Store({0, 1, 895, 7, 7, 16, 16});
  // The drag adds 12 pixels, to 131, which is nearer to 18 columns (133) than to 17 (126). But 895
  // + 133 = 1028 passes the screen's 1024 columns, so 17 is expected.
  const auto done = session.Run("move 1011 60\ndrag 1023 60\nshot resized.png\n");
  EXPECT_EQ(done.status, 0) << done.errors;
  EXPECT_EQ(session.Stored(), (Record{0, 1, 895, 7, 7, 17, 16}));
  const pm::Surface shot = session.Shot("resized.png");
  // 1021, the first column to the right of the resized frame.
  const LONG xRight = 895 + 17 * 7 - 1 + 8;  // one enlarged pixel more, the grid's own width
  EXPECT_NE(shot.At(xRight - 1, 60), pm::WallpaperPixel(xRight - 1, 60)) << "the border's right column";
  EXPECT_EQ(shot.At(xRight, 60), pm::WallpaperPixel(xRight, 60)) << "and nothing beyond it";
}

TEST(Zoomlet, DoubleClickMinimizesAndSaves) {
  Session session;
  const auto done = session.Run("move 50 50\ndblclick 1\nshot icon.png\n");
  EXPECT_EQ(done.status, 0) << done.errors;
  // Only the first number changes: the record keeps the restored window's place and size, not the
  // icon's.
  EXPECT_EQ(session.Stored(), (Record{1, 1, 7, 7, 7, 16, 16}));
  const pm::Surface shot = session.Shot("icon.png");
  // (50, 50) was inside the frame at (7, 7).
  EXPECT_EQ(shot.At(50, 50), pm::WallpaperPixel(50, 50)) << "the restored window is gone";
}

TEST(Zoomlet, DamagedProfileEntriesStartAUsableWindow) {
  struct Case {
    const char *what;
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> placed;
  };
  // Each damaged number is replaced alone while the usable ones stay: a bad factor becomes 7 at
  // the stored place, and a source of 0 becomes 16 at the stored factor 5, giving 16 * 5 - 1 + 8 =
  // 87. The 3-byte entry is not treated as a missing one: its frame is 16 * 7 + 8 = 120, not a
  // first start's 119.
  const Case cases[] = {
      {"factor 0", scenario::Bytes({0, 1, 200, 150, 0, 16, 16}), Placed(200, 150, 119, 119)},
      {"factor 99", scenario::Bytes({0, 1, 30, 40, 99, 16, 16}), Placed(30, 40, 119, 119)},
      {"flags 7", scenario::Bytes({7, 7, 7, 7, 7, 16, 16}), Placed(7, 7, 119, 119)},
      {"source 0", scenario::Bytes({0, 1, 7, 7, 5, 0, 0}), Placed(7, 7, 87, 87)},
      {"3 bytes", {0, 0, 0}, Placed(7, 7, 120, 120)},
  };
  for (const Case &c : cases) {
    Session session;
    session.StoreBytes(c.bytes);
    const auto done = session.Run("move 100 200\nshot view.png\n");
    EXPECT_EQ(done.status, 0) << c.what << ": " << done.errors;
    const auto positions = session.Calls("WinSetWindowPos");
    ASSERT_FALSE(positions.empty()) << c.what;
    // The first placing is enough, as it shows the numbers zoomlet made of the entry.
    EXPECT_TRACE(std::vector<TraceRecord>{positions[0]}, (Rows{{"WinSetWindowPos", c.placed}}), c.what);
  }
}

TEST(Zoomlet, ShutdownOrder) {
  struct Case {
    const char *what;
    std::optional<Record> stored;
    std::string script;
    std::vector<std::string> order;
  };
  // The restored case has two more WinDestroyWindow calls before the hook is released, as many as
  // the controls that FirstStartWithoutAProfile sees detached. Both minimized cases, whether
  // minimized in the run or started so, go without them.
  const Case cases[] = {
      {"restored",
       std::nullopt,
       "move 60 60\n",
       {"WinRemoveSwitchEntry", "WinDestroyWindow", "WinDestroyWindow", "WinReleaseHook", "WinDestroyWindow",
        "WinDestroyMsgQueue", "WinTerminate"}},
      {"minimized",
       std::nullopt,
       "move 50 50\ndblclick 1\n",
       {"WinRemoveSwitchEntry", "WinReleaseHook", "WinDestroyWindow", "WinDestroyMsgQueue", "WinTerminate"}},
      {"started minimized",
       Record{1, 1, 40, 50, 7, 16, 16},
       "move 60 60\n",
       {"WinRemoveSwitchEntry", "WinReleaseHook", "WinDestroyWindow", "WinDestroyMsgQueue", "WinTerminate"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Session session;
    if (c.stored) session.Store(*c.stored);
    const auto done = session.Run(c.script);
    EXPECT_EQ(done.status, 0) << done.errors;
    const auto trace = session.Trace();
    // The last calls, after the message loop ended, messages aside.
    std::size_t i = trace.size();
    while (i > 0 && trace[i - 1].name != "WinGetMsg") --i;
    // The index just after the last WinGetMsg.
    const std::size_t loopEnd = i;
    std::vector<std::string> names;
    for (; i < trace.size(); ++i)
      if (!trace[i].message) names.push_back(trace[i].name);
    // The whole list is compared, so an extra call fails as much as a missing or misplaced one.
    EXPECT_EQ(names, c.order);

    // The task-list entry of this frame and process, made before the loop
    // and removed by its handle first thing after it.
    const auto frames = session.Calls("WinCreateStdWindow");
    const auto entries = session.Calls("WinAddSwitchEntry");
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(entries.size(), 1u);
    // Handles and the process id differ between runs, so the expected rows are built from this
    // run's own results.
    const std::string frame = frames[0].result;
    const std::string entry = entries[0].result;
    EXPECT_NE(entry, "0x0");
    EXPECT_TRACE(trace,
                 (Rows{{"WinAddSwitchEntry",
                        {"{hwnd=" + frame + " icon=0x0 prog=0x0 pid=" + Hex(static_cast<unsigned long long>(done.pid)) +
                         " session=0x0 vis=" + Hex(SWL_VISIBLE) + " jump=" + Hex(SWL_NOTJUMPABLE) +
                         " title=\"Zoomlet Magnifier\" reserved=0x0}"},
                        entry},
                       {"WinRemoveSwitchEntry", {entry}, "0x0"}}),
                 "the task-list entry of this frame and process");
    EXPECT_LT(IndexOf(trace, "WinAddSwitchEntry"), IndexOf(trace, "WinGetMsg"));
    // Searching from loopEnd and demanding loopEnd itself allows nothing in between, not even a
    // message, which the list above would have skipped.
    EXPECT_EQ(IndexOf(trace, "WinRemoveSwitchEntry", loopEnd), loopEnd) << "the first call after the loop";
  }
}

TEST(Zoomlet, SecondInstanceIsRefused) {
  Session session;
  // The first instance reads from the pipe and so stays open until Finish, while the second runs
  // to its end beside it.
  session.Start("first");
  session.Send("move 100 200\n");
  // Escape answers the message box, so that the second instance can end.
  const auto second = session.Run("key Escape\n", "second");
  EXPECT_EQ(second.status, 1) << second.errors;
  EXPECT_TRACE(
      session.Trace("second"),
      (Rows{{"WinMessageBox",
             {"*", "*", "\"ZOOMLET is already running.\"", "\"Whoops!\"", "0x0", Hex(MB_CANCEL | MB_ICONHAND)}}}),
      "the refusal");
  // The refusal must come before the profile is touched, a window subclassed or a task-list entry
  // made.
  for (const char *api :
       {"WinSubclassWindow", "WinQueryProfileData", "WinWriteProfileData", "WinAddSwitchEntry", "WinReleaseHook"})
    EXPECT_TRUE(session.Calls(api, "second").empty()) << api;

  // Sent after the second instance has ended, to show that the first still runs and its view is
  // undisturbed.
  session.Send("shot first.png\n");
  const auto first = session.Finish();
  EXPECT_EQ(first.status, 0) << first.errors;
  ExpectView(session.Shot("first.png"), {100, 200}, {});
}

TEST(Zoomlet, ADisplayThatCannotBeOpenedSaysSoAndFails) {
  const struct {
    std::vector<std::pair<std::string, std::string>> env;
    std::string message;
  } cases[] = {
      {{{"PM_DISPLAY", "x11"}, {"DISPLAY", ":65000"}}, "zoomlet: DISPLAY: cannot open display \":65000\"\n"},
      {{{"PM_HEADLESS_SCREEN", "0x0"}}, "zoomlet: PM_HEADLESS_SCREEN"},
      // Neither display named (an empty variable is an unset one): how to get one.
      {{{"PM_DISPLAY", ""}},
       "zoomlet: DISPLAY: not set; start Zoomlet on an X desktop (or over ssh -X), or set "
       "PM_DISPLAY=headless for the headless desktop\n"},
  };
  for (const auto &c : cases) {
    Session session;
    for (const auto &[name, value] : c.env) session.SetEnv(name, value);
    const auto done = session.Run("move 60 60\n");
    EXPECT_EQ(done.status, 2) << done.errors;
    EXPECT_EQ(done.errors.find(c.message), 0u) << done.errors;
    EXPECT_EQ(std::count(done.errors.begin(), done.errors.end(), '\n'), 1) << done.errors;
    EXPECT_FALSE(session.StoredBytes());
  }
}

// Whichever part of the program speaks, its lines name the program first.
TEST(Zoomlet, EveryLineOnStandardErrorNamesTheProgram) {
  const struct {
    const char *what;
    std::vector<std::pair<std::string, std::string>> env;
    std::string script;
    std::string line;  // a part of the line it must write
  } cases[] = {
      {"a script line it cannot read", {}, "bogus\n", ":1: unknown command \"bogus\""},
      {"a menu item that is not there", {}, "choose Nothing\n", "choose: no open menu has an item \"Nothing\""},
      {"a trace file it cannot write", {{"PM_TRACE", "/proc/no/trace"}}, "move 60 60\n", "PM_TRACE: cannot write"},
      {"a profile it cannot write",
       {{"PM_PROFILE", "/proc/no/os2.ini"}},
       "move 60 60\ndrag 80 80\n",
       "pm: profile not written: "},
  };
  for (const auto &c : cases) {
    Session session;
    for (const auto &[name, value] : c.env) session.SetEnv(name, value);
    const auto done = session.Run(c.script);
    EXPECT_EQ(done.status, 0) << c.what << ": " << done.errors;
    EXPECT_NE(done.errors.find(c.line), std::string::npos) << c.what << ": " << done.errors;
    std::istringstream lines(done.errors);
    for (std::string line; std::getline(lines, line);)
      EXPECT_EQ(line.rfind("zoomlet: ", 0), 0u) << c.what << ": " << line;
  }
}

// A FIFO held the start until someone opened its other end, and a device
// was read or written for ever: each ends the start with its one line.
TEST(Zoomlet, ASettingNamingASpecialFileSaysSoAndFails) {
  const struct {
    const char *variable;
    const char *value;  // "fifo": a FIFO nobody opens
  } cases[] = {
      {"PM_TRACE", "/dev/null"},          {"PM_TRACE", "fifo"},
      {"PM_HEADLESS_WALLPAPER", "fifo"},  {"PM_HEADLESS_WALLPAPER", "/dev/zero"},
      {"PM_HEADLESS_INPUT", "/dev/zero"},
  };
  for (const auto &c : cases) {
    Session session;
    std::string value = c.value;
    if (value == "fifo") {
      value = (session.Folder() / "special.fifo").string();
      ASSERT_EQ(::mkfifo(value.c_str(), 0600), 0);
    }
    session.SetEnv(c.variable, value);
    const auto done = session.Run("move 60 60\n");
    EXPECT_EQ(done.status, 2) << c.variable << "=" << value << ": " << done.errors;
    EXPECT_EQ(done.errors.rfind("zoomlet: " + std::string(c.variable) + ": ", 0), 0u) << done.errors;
    EXPECT_NE(done.errors.find(value), std::string::npos) << done.errors;
    EXPECT_EQ(std::count(done.errors.begin(), done.errors.end(), '\n'), 1) << done.errors;
    EXPECT_FALSE(session.StoredBytes());
  }
}

TEST(Zoomlet, AKilledInstanceDoesNotBlockTheNext) {
  Session session;
  session.Start("killed");
  session.Send("move 100 200\n");
  // SIGKILL cannot be caught, so the killed instance gets no chance to clean up after itself.
  session.Kill();
  const auto next = session.Run("move 60 60\n", "next");
  EXPECT_EQ(next.status, 0) << next.errors;
  EXPECT_TRUE(session.Calls("WinMessageBox", "next").empty());
  // A refused instance never adds its entry, so this shows that the next one really started.
  EXPECT_EQ(session.Calls("WinAddSwitchEntry", "next").size(), 1u);
}

// SIGTERM, SIGINT and SIGHUP end zoomlet as a close does, even while its
// script (a pipe) keeps it waiting: a normal end through the whole
// shutdown, the settings as last saved.
TEST(Zoomlet, ASignalEndsItAsACloseDoes) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    Session session;
    session.Start();
    session.Send("move 60 60\ndrag 200 150\nmove 300 300\n");
    const Record moved{0, 1, 147, 97, 7, 16, 16};
    for (int i = 0; i < 500 && session.Stored() != moved; ++i) usleep(10'000);
    ASSERT_EQ(session.Stored(), moved);
    const auto done = session.Signal(signal);
    EXPECT_EQ(done.status, 0) << done.errors;
    EXPECT_EQ(session.Calls("WinTerminate").size(), 1u);
    EXPECT_EQ(session.Stored(), moved);
  }
}

// Out of memory where it cannot go on (a stored view whose frame cannot be
// had within `ulimit -v 12000`): one line and status 3, not a program
// that lives on unseen, holding the lock. Sanitizers need more address space
// than any such limit leaves.
TEST(Zoomlet, OutOfMemoryEndsWithOneLineAndItsStatus) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
#endif
  test_support::TempDir folder;
  const std::filesystem::path limited = folder.Path() / "limited";
  std::ofstream(limited) << "#!/bin/sh\nulimit -v 12000 && exec \"" ZOOMLET_PATH "\"\n";
  std::filesystem::permissions(limited, std::filesystem::perms::owner_all);
  test_support::ProgramSession session(limited, ZOOMLET_PMINI);
  session.Store({0, 1, 7, 7, 20, 200, 200});  // a 4000-pixel square view
  const std::filesystem::path script = session.Folder() / "script";
  std::ofstream(script) << "move 60 60\n";
  const pid_t pid =
      session.Spawn("zoomlet", {{"PM_DISPLAY", "headless"}, {"PM_HEADLESS_INPUT", script.string()}}, {"DISPLAY"});
  EXPECT_EQ(session.Wait(pid, 10000), 3);
  EXPECT_EQ(session.Errors("zoomlet"), "zoomlet: out of memory in WinSetWindowPos; ending\n");
  EXPECT_EQ(session.Stored(), (Record{0, 1, 7, 7, 20, 200, 200}));
}

// Root with a user's HOME (sudo -E), the profile and the lock where they
// go by default: nothing is made in that home; the settings go unsaved, and
// each of the two says so once.
TEST(Zoomlet, InAnotherUsersHomeNothingIsMade) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to own a home folder of another user";
  Session session;
  const std::filesystem::path home = session.Folder() / "home";
  std::filesystem::create_directory(home);
  ASSERT_EQ(chown(home.c_str(), 65534, 65534), 0);
  for (const char *name : {"PM_PROFILE", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
    session.SetEnv(name, "");
  session.SetEnv("HOME", home.string());
  const auto done = session.Run("move 60 60\ndrag 200 150\ndrag 100 100\n");
  EXPECT_EQ(done.status, 0) << done.errors;
  EXPECT_TRUE(std::filesystem::is_empty(home));
  EXPECT_EQ(session.Calls("WinWriteProfileData").size(), 2u);
  const std::string unsaved = "of another user (uid 65534), so nothing is written there and settings are not saved\n";
  const std::string unlocked =
      "in another user's home folder: Operation not permitted; not checking for another instance\n";
  EXPECT_EQ(std::count(done.errors.begin(), done.errors.end(), '\n'), 2) << done.errors;
  EXPECT_NE(done.errors.find(unsaved), std::string::npos) << done.errors;
  EXPECT_NE(done.errors.find(unlocked), std::string::npos) << done.errors;
}

// A relative HOME is ignored, with one line: it would put the profile and
// the lock wherever the program was started.
TEST(Zoomlet, ARelativeHomeIsIgnoredWithOneLine) {
  Session session;
  session.SetEnv("HOME", "home");
  session.SetEnv("XDG_CONFIG_HOME", (session.Folder() / "config").string());
  const auto done = session.Run("move 60 60\n");
  EXPECT_EQ(done.status, 0) << done.errors;
  EXPECT_EQ(done.errors, "zoomlet: HOME: \"home\" is not an absolute path, so it is ignored\n");
}

}  // namespace
