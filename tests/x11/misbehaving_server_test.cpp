// SPDX-License-Identifier: MIT
// The real zoomlet on a server that misbehaves: the test proxy (proxy/)
// between it and the test server alters chosen answers, and each case
// checks what the user would see: the view on the real screen (read past
// the proxy), the exit status and the one line on stderr, the stored
// record, and no shared-memory segment left behind.
#include "XProxy.h"
#include "zoomlet_x11.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace x11_test {
namespace {

using namespace x11_proxy;
using std::chrono::milliseconds;

constexpr std::uint8_t kBadMatch = 8;

// The record the view cases start from: the frame at the platform's
// (200, 150), 119 x 119 with the grid, so at X's (200, 499).
const Record kStored = {0, 1, 200, 150, 7, 16, 16};
constexpr int kStoredX = 200;
constexpr int kStoredTop = kScreenH - 150 - 119;

// The shared-memory segments process `pid` made that still exist.
std::vector<int> SegmentsMadeBy(pid_t pid) {
  shm_info info{};
  const int last = shmctl(0, SHM_INFO, reinterpret_cast<shmid_ds *>(&info));
  std::vector<int> out;
  for (int i = 0; i <= last; ++i) {
    shmid_ds ds{};
    const int id = shmctl(i, SHM_STAT, &ds);
    if (id >= 0 && ds.shm_cpid == pid) out.push_back(id);
  }
  return out;
}

std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class MisbehavingServer : public ::testing::Test {
 protected:
  void SetUp() override {
    probe.ShowPattern();
    probe.MoveTo(600, 300);
  }

  // Starts zoomlet through a proxy that alters as `alterations` say.
  void StartThrough(Alterations alterations) {
    proxy = std::make_unique<XProxy>(std::getenv("DISPLAY"), std::move(alterations));
    session.Start("zoomlet", proxy->Display());
    pid = session.Pid("zoomlet");
  }

  // The view follows the pointer: the block at each place, enlarged.
  // Beyond the screen's edge it shows black.
  void ExpectViewFollows(const Place &frame, std::initializer_list<std::pair<int, int>> places) {
    const auto screen = [](int x, int y) { return x < kScreenW && y < kScreenH ? Pattern(x, y) : 0; };
    for (const auto &[px, py] : places) {
      const int x = px, y = py;  // clang 14 lets no lambda capture a structured binding
      probe.MoveTo(x, y);
      int bad = -1;
      EXPECT_TRUE(PollUntil([&] {
        return (bad = ViewMismatches(probe, ClientOf(frame), x, y, true, 7, 16, 16, screen)) == 0;
      })) << bad
          << " pixels differ with the pointer at " << x << "," << y;
    }
  }

  // Alt+F4 over the frame ends it, with a normal end's status.
  void ExpectClosesByTheKeyboard(const Place &frame) {
    probe.MoveTo(frame.x + frame.width / 2, frame.y + frame.height / 2);
    probe.Chord(XK_Alt_L, XK_F4);
    const int status = session.Wait("zoomlet");
    EXPECT_EQ(status, 0) << "Alt+F4 ended it: " << session.Errors("zoomlet");
  }

  // Nothing of it is left in shared memory once the server has seen it go.
  void ExpectNoSegmentLeft() {
    std::vector<int> left;
    EXPECT_TRUE(PollUntil([&] { return (left = SegmentsMadeBy(pid)).empty(); }, 2000))
        << left.size() << " shared-memory segments outlived the process";
    for (const int id : left) shmctl(id, IPC_RMID, nullptr);  // not this machine's to keep
  }

  Probe probe;
  ZoomletSession session;
  std::unique_ptr<XProxy> proxy;
  pid_t pid = 0;
};

// Answers a careful reader takes in its stride: the view is right, the
// keyboard works, the settings stay, and nothing is said.
struct ViewCase {
  const char *name;
  Alterations alterations;
};

std::ostream &operator<<(std::ostream &out, const ViewCase &c) { return out << c.name; }

class AnswersTakenInStride : public MisbehavingServer, public ::testing::WithParamInterface<ViewCase> {};

const ViewCase kViewCases[] = {
    {"ExtraWordInASharedMemoryRead", Alterations{.replies = {{kShmGetImage, AppendWords(1)}}}},
    {"ExtraWordsInAPlainRead", Alterations{.replies = {Lacking("MIT-SHM"), {kGetImage, AppendWords(5)}}}},
    {"ExtraWordInThePointersPlace", Alterations{.replies = {{kQueryPointer, AppendWords(2)}}}},
    {"ExtraWordsInTheMonitorList", Alterations{.replies = {{kGetMonitors, AppendWords(9)}}}},
    {"MoreMonitorsThanListed", Alterations{.replies = {{kGetMonitors, SetField(kMonitorCount, 4, 5)}}}},
    {"MoreOutputsThanListed", Alterations{.replies = {{kGetMonitors, SetField(kFirstMonitorOutputs, 2, 4000)}}}},
    // Key presses would be taken for damage: the keyboard must still work.
    {"DamageEventsNumberedAsCoreEvents", Alterations{.replies = {FirstEventOf("DAMAGE", 2)}}},
    {"ScreenChangesNumberedAsCoreEvents", Alterations{.replies = {FirstEventOf("RANDR", 2)}}},
    // Requests sent to a core opcode would be core requests.
    {"DamageAtACoreOpcode", Alterations{.replies = {MajorOpcodeOf("DAMAGE", 60)}}},
    {"SharedMemoryAtACoreOpcode", Alterations{.replies = {MajorOpcodeOf("MIT-SHM", 60)}}},
    {"RawMotionAtACoreOpcode", Alterations{.replies = {MajorOpcodeOf("XInputExtension", 60)}}},
    {"XFixesAtACoreOpcode", Alterations{.replies = {MajorOpcodeOf("XFIXES", 60)}}},
    // The attach checked and refused (BadAccess): plain reads, and the segment still goes.
    {"TheSharedMemoryAttachIsRefused", Alterations{.errorAfter = {kShmAttach, kShmAttachFd}, .errorCode = 10}},
    // Plain reads take over.
    {"EverySharedMemoryReadFails", Alterations{.replies = {{kShmGetImage, ErrorInstead(kBadMatch)}}}},
};

TEST_P(AnswersTakenInStride, TheViewIsRightAndTheProgramEndsNormally) {
  session.Store(kStored);
  StartThrough(GetParam().alterations);
  const auto frame = WaitForWindow(probe, "Zoomlet");
  ASSERT_TRUE(frame) << "no frame: " << session.Errors("zoomlet");
  EXPECT_EQ(frame->x, kStoredX);
  EXPECT_EQ(frame->y, kStoredTop);
  // The last block is partly beyond the screen, and read without shared memory.
  ExpectViewFollows(*frame, {{300, 200}, {700, 500}, {1000, 750}, {1016, 760}});
  EXPECT_GT(proxy->Altered(), 0) << "the alteration reached zoomlet, on " << proxy->Connections() << " connections";
  EXPECT_TRUE(session.Running("zoomlet")) << session.Errors("zoomlet");
  ExpectClosesByTheKeyboard(*frame);
  EXPECT_EQ(session.Errors("zoomlet"), "");
  EXPECT_EQ(session.Stored(), kStored);
  ExpectNoSegmentLeft();
}

INSTANTIATE_TEST_SUITE_P(MisbehavingServer, AnswersTakenInStride, ::testing::ValuesIn(kViewCases),
                         [](const auto &row) { return std::string(row.param.name); });

// RandR monitors that miss the root: one wholly outside is dropped, one
// that overlaps it is clipped to it. The frame opens 7 pixels from the
// lower-left corner of the first monitor left, the icon goes along its
// bottom, and the minimized record stored is on the screen.
struct MonitorCase {
  const char *name;
  std::vector<Monitor> monitors;  // the first one primary
  int frameX;                     // where the frame opens; always 7 above the root's bottom
  int left, right;                // the monitor the icon is on, across
};

std::ostream &operator<<(std::ostream &out, const MonitorCase &c) { return out << c.name; }

class MonitorsOffTheRoot : public MisbehavingServer, public ::testing::WithParamInterface<MonitorCase> {};

const MonitorCase kMonitorCases[] = {
    // What the others must come to: a monitor wholly on the root is where the frame and icon go.
    {"MonitorOnTheRoot", {{600, 468, 424, 300}}, 600 + 7, 600, kScreenW},
    {"OnlyMonitorOutside", {{2000, 0, 800, 600}}, 7, 0, kScreenW},
    {"PrimaryOutsideAnotherOnTheRoot", {{-3000, 0, 800, 600}, {512, 0, 512, 768}}, 512 + 7, 512, kScreenW},
    // Beyond the root's right and bottom: {600, 468, 424, 300} of it is on the root.
    {"MonitorOverlappingTheRoot", {{600, 468, 800, 500}}, 600 + 7, 600, kScreenW},
};

TEST_P(MonitorsOffTheRoot, TheFrameAndIconAreOnTheRootAndSoIsTheRecord) {
  const MonitorCase &c = GetParam();
  StartThrough({.replies = {MonitorsAre(c.monitors)}});
  const auto frame = WaitForWindow(probe, "Zoomlet");
  ASSERT_TRUE(frame) << "no frame: " << session.Errors("zoomlet");
  EXPECT_GT(proxy->Altered(), 0) << "zoomlet asked for the monitors";
  EXPECT_EQ(frame->x, c.frameX);
  EXPECT_EQ(frame->y, kScreenH - 7 - 119);

  // Minimized by a double click, once zoomlet has seen the pointer arrive.
  const std::size_t before = SettledPaints(session, "zoomlet", 100);
  probe.MoveTo(frame->x + 60, frame->y + 60);
  ASSERT_TRUE(PollUntil([&] { return session.Calls("WinBeginPaint", "zoomlet").size() > before; }));
  for (int i = 0; i < 2; ++i) {
    if (i > 0) std::this_thread::sleep_for(milliseconds(60));  // clicks at a hand's pace
    probe.Button(1, true);
    probe.Button(1, false);
  }
  const Record minimized = {1, 1, static_cast<std::int16_t>(c.frameX), 7, 7, 16, 16};
  EXPECT_EQ(session.StoredWithin(minimized), minimized);
  std::optional<Place> icon;
  ASSERT_TRUE(PollUntil([&] {
    icon = FindWindow(probe, "Zoomlet");
    return icon && icon->width < 119;
  })) << "an icon";
  EXPECT_GE(icon->x, c.left);
  EXPECT_LE(icon->x + icon->width, c.right);
  EXPECT_LE(icon->y + icon->height, kScreenH) << "along the bottom of the monitor, on the root";
  EXPECT_GT(icon->y + icon->height, kScreenH - 2 * icon->height);
  EXPECT_EQ(session.Errors("zoomlet"), "");
}

INSTANTIATE_TEST_SUITE_P(MisbehavingServer, MonitorsOffTheRoot, ::testing::ValuesIn(kMonitorCases),
                         [](const auto &row) { return std::string(row.param.name); });

// The connection lost: one line, the display-failure status, the record
// as it was, no segment left.
enum class Loss {
  AfterRequest,  // the proxy cuts it as one of `after` passes
  WhileShowing,  // the proxy cuts it once the view shows
  Killed,        // the server itself ends it, as xkill asks
  Deaf,          // the proxy takes no more requests once the view shows: a write finds it lost
};

struct CutCase {
  const char *name;
  Loss loss;
  std::vector<RequestKind> after;
};

std::ostream &operator<<(std::ostream &out, const CutCase &c) { return out << c.name; }

class ConnectionCut : public MisbehavingServer, public ::testing::WithParamInterface<CutCase> {};

const CutCase kCutCases[] = {
    {"DuringTheSharedMemorysAttach", Loss::AfterRequest, {kShmAttach, kShmAttachFd, kShmCreateSegment}},
    {"AtTheFirstScreenRead", Loss::AfterRequest, {kShmGetImage, kGetImage}},
    {"AfterTheFirstMap", Loss::AfterRequest, {{"", 8}}},
    {"WhileTheViewShows", Loss::WhileShowing, {}},
    {"ByXKill", Loss::Killed, {}},
    {"TheServerTakesNoMoreRequests", Loss::Deaf, {}},
};

TEST_P(ConnectionCut, EndsWithOneLineAndTheDisplayFailureStatus) {
  const CutCase &c = GetParam();
  session.Store(kStored);
  StartThrough({.cutAfter = c.after});
  if (c.loss != Loss::AfterRequest) {
    const auto frame = WaitForWindow(probe, "Zoomlet");
    ASSERT_TRUE(frame) << "no frame: " << session.Errors("zoomlet");
    ExpectViewFollows(*frame, {{300, 200}});
    if (c.loss == Loss::WhileShowing) proxy->CutNow();
    else if (c.loss == Loss::Deaf) proxy->StopTakingRequests();
    else XKillClient(probe.Get(), frame->window);
    probe.MoveTo(700, 500);
    XSync(probe.Get(), False);
  }
  EXPECT_EQ(session.Wait("zoomlet"), 2) << session.Errors("zoomlet");
  // A cut of the proxy's own reaches every connection zoomlet has open (the
  // pointer check keeps a second one once the view shows).
  if (c.loss == Loss::Killed || c.loss == Loss::Deaf) {
    EXPECT_EQ(proxy->Cuts(), 0);
  } else {
    EXPECT_GE(proxy->Cuts(), 1);
    EXPECT_LE(proxy->Cuts(), proxy->Connections());
  }
  EXPECT_EQ(Lines(session.Errors("zoomlet")),
            std::vector<std::string>{"zoomlet: lost the X display " + proxy->Display()});
  EXPECT_EQ(session.Stored(), kStored);
  ExpectNoSegmentLeft();
}

INSTANTIATE_TEST_SUITE_P(MisbehavingServer, ConnectionCut, ::testing::ValuesIn(kCutCases),
                         [](const auto &row) { return std::string(row.param.name); });

// A server that stops answering for a second and a half, once the view
// shows or from the start: zoomlet waits it out, and the view follows the
// pointer afterwards.
// A server that closes a connection before its first byte: the start
// tries once more, saying nothing; a second one closed so is a display that
// cannot be opened.
TEST_F(MisbehavingServer, AConnectionClosedBeforeItsFirstByteIsTriedOnceMore) {
  StartThrough(Alterations{.closeFirst = 1});
  const auto frame = WaitForWindow(probe, "Zoomlet");
  ASSERT_TRUE(frame) << "no frame: " << session.Errors("zoomlet");
  ExpectClosesByTheKeyboard(*frame);
  EXPECT_EQ(session.Errors("zoomlet"), "");

  StartThrough(Alterations{.closeFirst = 2});
  EXPECT_EQ(session.Wait("zoomlet"), 2);
  EXPECT_EQ(session.Errors("zoomlet"), "zoomlet: DISPLAY: cannot open display \"" + proxy->Display() + "\"\n");
}

TEST_F(MisbehavingServer, AStalledServerIsWaitedFor) {
  for (const bool atStart : {false, true}) {
    SCOPED_TRACE(atStart ? "stalled from the start" : "stalled while the view shows");
    ZoomletSession run;
    run.Store(kStored);
    XProxy stalling(std::getenv("DISPLAY"), {});
    if (atStart) stalling.Stall(milliseconds(1500));
    run.Start("zoomlet", stalling.Display());
    const auto frame = WaitForWindow(probe, "Zoomlet");
    ASSERT_TRUE(frame) << "no frame: " << run.Errors("zoomlet");
    if (!atStart) {
      ExpectViewFollows(*frame, {{300, 200}});
      stalling.Stall(milliseconds(1500));
      for (int i = 0; i < 10; ++i) {
        probe.MoveTo(400 + 20 * i, 300);
        std::this_thread::sleep_for(milliseconds(50));  // timed: moves all through the stall
      }
      EXPECT_NE(ViewMismatches(probe, ClientOf(*frame), 580, 300, true), 0) << "the view waits for the server";
      std::this_thread::sleep_for(milliseconds(1200));  // timed: until the stall is over
    }
    EXPECT_TRUE(run.Running("zoomlet")) << run.Errors("zoomlet");
    ExpectViewFollows(*frame, {{580, 300}, {700, 500}});
    probe.MoveTo(frame->x + frame->width / 2, frame->y + frame->height / 2);
    probe.Chord(XK_Alt_L, XK_F4);
    EXPECT_EQ(run.Wait("zoomlet"), 0) << "Alt+F4 ended it: " << run.Errors("zoomlet");
    EXPECT_EQ(run.Errors("zoomlet"), "");
    EXPECT_EQ(run.Stored(), kStored);
  }
}

// When no read of the screen succeeds, it says so once, shows black, and
// goes on: it still ends normally.
TEST_F(MisbehavingServer, WhenEveryReadFailsItSaysSoOnceAndShowsBlack) {
  session.Store(kStored);
  StartThrough({.replies = {{kShmGetImage, ErrorInstead(kBadMatch)}, {kGetImage, ErrorInstead(kBadMatch)}}});
  const auto frame = WaitForWindow(probe, "Zoomlet");
  ASSERT_TRUE(frame) << "no frame: " << session.Errors("zoomlet");
  const auto black = [](int, int) -> pm::Pixel { return 0; };
  for (const auto &[px, py] : {std::pair{300, 200}, std::pair{700, 500}, std::pair{1000, 750}}) {
    const int x = px, y = py;
    probe.MoveTo(x, y);
    int bad = -1;
    EXPECT_TRUE(PollUntil([&] {
      return (bad = ViewMismatches(probe, ClientOf(*frame), x, y, true, 7, 16, 16, black)) == 0;
    })) << bad
        << " pixels not black with the pointer at " << x << "," << y;
  }
  EXPECT_GT(proxy->Altered(), 0);
  EXPECT_TRUE(session.Running("zoomlet")) << session.Errors("zoomlet");
  const std::vector<std::string> said = Lines(session.Errors("zoomlet"));
  EXPECT_EQ(said.size(), 1u) << session.Errors("zoomlet");
  ExpectClosesByTheKeyboard(*frame);
  EXPECT_EQ(Lines(session.Errors("zoomlet")), said) << "nothing more said";
  EXPECT_EQ(session.Stored(), kStored);
  ExpectNoSegmentLeft();
}

// An X error that no part of zoomlet waits for (a BadWindow for a map the
// server took) is said once, naming its resource, and zoomlet goes on.
TEST_F(MisbehavingServer, AnErrorNobodyExpectedIsSaidOnce) {
  session.Store(kStored);
  StartThrough({.errorAfter = {{"", 8}}, .errorCode = 3});  // MapWindow, BadWindow
  const auto frame = WaitForWindow(probe, "Zoomlet");
  ASSERT_TRUE(frame) << "no frame: " << session.Errors("zoomlet");
  ExpectViewFollows(*frame, {{300, 200}, {700, 500}});
  ExpectClosesByTheKeyboard(*frame);
  const std::vector<std::string> said = Lines(session.Errors("zoomlet"));
  ASSERT_EQ(said.size(), 1u) << session.Errors("zoomlet");
  std::string line = said[0];
  for (char &ch : line) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  EXPECT_TRUE(line.find("c0ffee") != std::string::npos ||
              line.find(std::to_string(kUnexpectedValue)) != std::string::npos)
      << said[0] << ": the resource named";
  EXPECT_EQ(session.Stored(), kStored);
}

}  // namespace
}  // namespace x11_test
