// SPDX-License-Identifier: MIT
// The task-list calls on the headless desktop: entries by handle, the list as
// a program reads it, the desktop's taskbar told which frames it lists.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "DriverSpy.h"
#include "core/switchlist/SwitchList.h"
#include "core/win/WindowSystem.h"
#include "os2.h"

namespace pm::test {
namespace {

// Runs the task-list calls against a window system started anew for each test, with a spy in place
// of the desktop driver. Setup makes one visible frame with a client, whose two handles serve as
// the windows behind the entries. The tests add, query and remove entries through the API, then
// look at the result from the list inside the window system and from what the spy recorded. One
// last test runs without the fixture and needs the earlier ones to have shut their system down.
class SwitchApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestDesktop desktop = MakeTestDesktop();
    // Kept as a plain pointer because desktop.spy is moved into the window system on the next
    // line; the tests still read what the driver recorded through it.
    driver = desktop.driver;
    hab = WindowSystem::Start(std::move(desktop.spy));
    ASSERT_NE(hab, NULLHANDLE);
    hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_TRUE(WinRegisterClass(hab, "SwitchClient", WinDefWindowProc, 0, 0));
    ULONG fcf = FCF_TITLEBAR | FCF_SIZEBORDER;
    frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "SwitchClient", "Zoomlet", 0, NULLHANDLE, 0, &client);
    ASSERT_NE(frame, NULLHANDLE);
  }
  void TearDown() override {
    // The queue goes before the anchor block it was made with.
    WinDestroyMsgQueue(hmq);
    EXPECT_TRUE(WinTerminate(hab));
  }
  SWCNTRL Entry(HWND hwnd, const char *title, UCHAR visibility) const {
    SWCNTRL e{};
    e.hwnd = hwnd;
    e.uchVisibility = visibility;
    e.fbJump = SWL_NOTJUMPABLE;
    WinQueryWindowProcess(hwnd, &e.idProcess, nullptr);
    // Copies at most MAXNAMEL characters into a zeroed record, so the byte after them stays zero
    // even for a title that fills the field.
    std::strncpy(e.szSwtitle, title, MAXNAMEL);
    return e;
  }
  // The window must exist, since the result of Find is used unchecked. A surface the driver has no
  // description of counts as not listed.
  bool Listed(HWND hwnd) {
    const Window *w = WindowSystem::Current()->Tree().Find(hwnd);
    const auto it = driver->described.find(w->Surface()->Id());
    return it != driver->described.end() && it->second.taskList;
  }

  DriverSpy *driver = nullptr;
  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
  HWND frame = NULLHANDLE, client = NULLHANDLE;
};

TEST_F(SwitchApiTest, AVisibleEntryIsListedAndGoesWhenRemoved) {
  SWCNTRL e = Entry(frame, "Zoomlet Magnifier", SWL_VISIBLE);
  const HSWITCH h = WinAddSwitchEntry(&e);
  ASSERT_NE(h, NULLHANDLE);
  EXPECT_EQ(Switches(*WindowSystem::Current()).VisibleTitles(), std::vector<std::string>{"Zoomlet Magnifier"});
  EXPECT_TRUE(Listed(frame)) << "the desktop's taskbar shows the frame";
  EXPECT_EQ(WinRemoveSwitchEntry(h), 0);
  EXPECT_TRUE(Switches(*WindowSystem::Current()).VisibleTitles().empty());
  EXPECT_FALSE(Listed(frame));
  // Removal returns 0 on success, so a nonzero value is the failure expected for a used handle.
  EXPECT_NE(WinRemoveSwitchEntry(h), 0) << "gone already";
}

TEST_F(SwitchApiTest, TheListAsAProgramReadsIt) {
  SWCNTRL a = Entry(frame, "Zoomlet Magnifier", SWL_VISIBLE);
  SWCNTRL b = Entry(client, "Hidden", SWL_INVISIBLE);
  const HSWITCH ha = WinAddSwitchEntry(&a);
  const HSWITCH hb = WinAddSwitchEntry(&b);
  EXPECT_EQ(WinQuerySwitchList(hab, nullptr, 0), 2) << "the count alone";

  // Laid out like the start of an SWBLOCK, count first and entries after, but with four slots, so
  // the two entries fit with room left. They come back in the order they were added.
  struct {
    USHORT count;
    SWENTRY entries[4];
  } roomy{};
  EXPECT_EQ(WinQuerySwitchList(hab, reinterpret_cast<PSWBLOCK>(&roomy), sizeof roomy), 2);
  ASSERT_EQ(roomy.count, 2);
  EXPECT_EQ(roomy.entries[0].hswitch, ha);
  EXPECT_EQ(roomy.entries[0].swctl.hwnd, frame);
  EXPECT_STREQ(roomy.entries[0].swctl.szSwtitle, "Zoomlet Magnifier");
  EXPECT_EQ(roomy.entries[0].swctl.fbJump, SWL_NOTJUMPABLE);
  EXPECT_EQ(roomy.entries[1].hswitch, hb);
  EXPECT_EQ(roomy.entries[1].swctl.uchVisibility, SWL_INVISIBLE);

  // Room for one entry: one is filled in, and nothing beyond is touched.
  struct {
    USHORT count;
    SWENTRY entries[2];
  } tight{};
  // A pattern other than zero makes a write into the second slot visible.
  std::memset(&tight.entries[1], 0xAB, sizeof tight.entries[1]);
  // offsetof takes in any padding between the count and the first entry, which adding up the
  // member sizes would miss.
  const auto oneEntry = static_cast<USHORT>(offsetof(SWBLOCK, aswentry) + sizeof(SWENTRY));
  // The return value is still the full number of entries, 2, while count tells how many were
  // filled in, 1.
  EXPECT_EQ(WinQuerySwitchList(hab, reinterpret_cast<PSWBLOCK>(&tight), oneEntry), 2);
  EXPECT_EQ(tight.count, 1);
  EXPECT_EQ(tight.entries[0].hswitch, ha);
  EXPECT_EQ(reinterpret_cast<const unsigned char *>(&tight.entries[1])[0], 0xAB);
}

TEST_F(SwitchApiTest, BadArgumentsFail) {
  EXPECT_EQ(WinAddSwitchEntry(nullptr), NULLHANDLE);
  SWCNTRL ghost = Entry(frame, "Ghost", SWL_VISIBLE);
  // Replaced only after Entry has asked for the process of a real window, so the handle is the one
  // bad field.
  ghost.hwnd = 0x7777;
  EXPECT_EQ(WinAddSwitchEntry(&ghost), NULLHANDLE) << "no such window";
  EXPECT_NE(WinRemoveSwitchEntry(0), 0);
  EXPECT_NE(WinRemoveSwitchEntry(0x1234), 0);
  EXPECT_EQ(WinQuerySwitchList(hab + 1, nullptr, 0), 0) << "not our anchor block";
  EXPECT_EQ(Switches(*WindowSystem::Current()).Count(), 0u);
}

// Uses TEST rather than TEST_F, so no SetUp runs and there is no window system to answer.
TEST(SwitchApiWithoutWindowSystem, Fails) {
  SWCNTRL e{};
  EXPECT_EQ(WinAddSwitchEntry(&e), NULLHANDLE);
  EXPECT_EQ(WinQuerySwitchList(1, nullptr, 0), 0);
}

}  // namespace
}  // namespace pm::test
