// SPDX-License-Identifier: MIT
// A small program of the platform, written as the magnifier is, run on the
// headless desktop by an input script: it builds its system menu as the
// magnifier does, starts as an icon, has its system menu opened from the
// icon and driven by the pointer and the keyboard, shows its About box and
// is restored. The script's screenshots are checked and kept for a look.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MenuHelpers.h"
#include "core/gpi/ColorTable.h"
#include "core/menu/MenuLayout.h"
#include "core/switchlist/SwitchList.h"
#include "core/win/WindowSystem.h"
#include "drivers/headless/HeadlessDriver.h"
#include "gfx/Png.h"
#include "gfx/Rect.h"
#include "os2.h"

namespace pm::test {
namespace {

// The program's globals, in its own idiom.
struct Program {
  HWND hwndFrame, hwndClient, hwndTitleBar, hwndSysMenu;
  PFNWP pfnOldFrameProc;
  // Set just before the frame is minimized and cleared in FrameProc on the first restore;
  // RunProgram reads it at the end to decide who destroys the title bar and the system menu.
  bool fMinimized, fCrosshatch;
  SHORT sMagnification;
  // One entry per WM_SYSCOMMAND in order of arrival; sources grows in step, so equal indexes
  // belong to the same command.
  std::vector<USHORT> commands;
  std::vector<USHORT> sources;  // low half: CMDSRC_*, high half: pointer
  USHORT aboutAnswer;
  std::vector<std::string> taskList;  // as the desktop showed it while running
} app;

// The mask names only MIA_CHECKED, so the item's other attributes stay as they are. The TRUE
// beside the id has the search go into submenus, which the magnification items need.
void SetCheck(USHORT id, bool on) {
  WinSendMsg(WinWindowFromID(app.hwndFrame, FID_SYSMENU), MM_SETITEMATTR, MPFROM2SHORT(id, TRUE),
             MPFROM2SHORT(MIA_CHECKED, on ? MIA_CHECKED : 0));
}

// Moves both controls under HWND_OBJECT, which hides them but keeps their handles valid, then has
// the frame lay itself out without them. From here on they are no longer the frame's children and
// don't go when it is destroyed.
void DetachFrameControls() {
  WinSetParent(app.hwndTitleBar, HWND_OBJECT, FALSE);
  WinSetParent(app.hwndSysMenu, HWND_OBJECT, FALSE);
  WinSendMsg(app.hwndFrame, WM_UPDATEFRAME, MPFROMLONG(FCF_TITLEBAR | FCF_SYSMENU), 0);
}

// Subclass procedure of the frame: it acts on the restore and on the program's own commands, and
// hands everything else to the procedure it replaced.
MRESULT FrameProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  // This message comes before the new position takes effect, so the controls are gone before the
  // restored frame appears. Clearing the flag makes it happen once; the message then still goes on
  // to the old procedure.
  if (msg == WM_ADJUSTWINDOWPOS && app.fMinimized && (static_cast<SWP *>(PVOIDFROMMP(mp1))->fs & SWP_RESTORE)) {
    DetachFrameControls();
    app.fMinimized = false;
  }
  if (msg != WM_SYSCOMMAND) return app.pfnOldFrameProc(hwnd, msg, mp1, mp2);
  const USHORT command = SHORT1FROMMP(mp1);
  app.commands.push_back(command);
  // Packs both shorts of mp2 into one word: a menu choice by the pointer is CMDSRC_MENU | 0x100,
  // one by the keyboard plain CMDSRC_MENU.
  app.sources.push_back(SHORT1FROMMP(mp2) | static_cast<USHORT>(SHORT2FROMMP(mp2) << 8));
  if (command == 1) {
    app.fCrosshatch = !app.fCrosshatch;
    SetCheck(1, app.fCrosshatch);
    return 0;
  }
  if (command == 2) {
    // Sampled here because the switch entry exists only while the message loop runs; RunProgram
    // removes it before the test looks.
    app.taskList = Switches(*WindowSystem::Current()).VisibleTitles();
    app.aboutAnswer = WinMessageBox(HWND_DESKTOP, app.hwndClient, "A screen pixel magnifier.", "ZOOMLET", 0, MB_OK);
    return 0;
  }
  // The call sends WM_ADJUSTWINDOWPOS with SWP_RESTORE back into this procedure, which is where
  // the controls get detached. The zeros are ignored, as neither SWP_MOVE nor SWP_SIZE is given.
  if (command == SC_RESTORE) {
    WinSetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_ZORDER);
    return 0;
  }
  // The command id is the magnification itself. The old mark is cleared before the new one is set,
  // so going from 7 to 5 leaves one mark, and choosing the current value again keeps its mark.
  if (command >= 3 && command <= 20) {
    SetCheck(static_cast<USHORT>(app.sMagnification), false);
    SetCheck(command, true);
    app.sMagnification = static_cast<SHORT>(command);
    return 0;
  }
  return app.pfnOldFrameProc(hwnd, msg, mp1, mp2);
}

// Creates the frame hidden, turns it into an icon, runs the message loop and tears down in
// reverse. The result is that of WinTerminate, which the test expects to be TRUE.
int RunProgram(HAB hab) {
  const HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "Zoomlet", WinDefWindowProc, CS_SIZEREDRAW, 0);
  ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_NOBYTEALIGN | FCF_ICON;
  app.hwndFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "Zoomlet", "Zoomlet", 0, NULLHANDLE, 1, &app.hwndClient);
  app.pfnOldFrameProc = WinSubclassWindow(app.hwndFrame, FrameProc);
  // Sets the place to which the later restore brings the frame back; the test looks for its border
  // at (300, 300).
  WinSetWindowPos(app.hwndFrame, NULLHANDLE, 300, 300, 119, 119, SWP_SIZE | SWP_MOVE);
  // Both handles are looked up while the controls are still children of the frame, as
  // DetachFrameControls needs them later.
  app.hwndTitleBar = WinWindowFromID(app.hwndFrame, FID_TITLEBAR);
  app.hwndSysMenu = WinWindowFromID(app.hwndFrame, FID_SYSMENU);
  ExtendSystemMenu(app.hwndSysMenu, app.fCrosshatch, app.sMagnification);
  app.fMinimized = true;
  WinSetWindowPos(app.hwndFrame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
  // Shown only after it was minimized, so the program appears first as an icon and not as a full
  // frame.
  WinSetWindowPos(app.hwndFrame, NULLHANDLE, 0, 0, 0, 0, SWP_SHOW);
  SWCNTRL swctl{};
  swctl.hwnd = app.hwndFrame;
  WinQueryWindowProcess(app.hwndFrame, &swctl.idProcess, nullptr);
  swctl.uchVisibility = SWL_VISIBLE;
  swctl.fbJump = SWL_NOTJUMPABLE;
  std::strcpy(swctl.szSwtitle, "Zoomlet Magnifier");
  const HSWITCH hsw = WinAddSwitchEntry(&swctl);

  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);

  WinRemoveSwitchEntry(hsw);
  // Once detached, the controls need destroying by hand; if the program ends while still an icon,
  // they are children of the frame and go with it.
  if (!app.fMinimized) {
    WinDestroyWindow(app.hwndTitleBar);
    WinDestroyWindow(app.hwndSysMenu);
  }
  WinDestroyWindow(app.hwndFrame);
  WinDestroyMsgQueue(hmq);
  return WinTerminate(hab);
}

// The middle of item `index` of the system pull-down as the program's menu
// has it, opened above the first icon (20, 16)-(52, 48).
POINTL PullDownItem(std::size_t index) {
  // The rows are measured with the system font and the layout's own constants, so the points
  // follow a change of either.
  const text::Font font = text::SystemFont();
  const LONG item = font.Metrics().height + 2 * menu::MenuLayout::kItemPadding;
  const LONG sep = menu::MenuLayout::kSeparatorHeight;
  // Restore, Move, Minimize, -, Close, -, Magnification, Crosshatch, -, About
  const bool separator[] = {false, false, false, true, false, true, false, false, true, false};
  // y grows upwards, so the sum of all rows gives the top and the walk goes down from it. With
  // rows of 18 and separators of 4, say, the top is 48 + 7 * 18 + 3 * 4 = 186; item 7 has five
  // rows and two separators above it, so its middle is 186 - 98 - 9 = 79.
  LONG top = 48 + menu::MenuLayout::kBorder;
  for (bool s : separator) top += s ? sep : item;
  top -= menu::MenuLayout::kBorder;
  for (std::size_t i = 0; i < index; ++i) top -= separator[i] ? sep : item;
  return {40, top - (separator[index] ? sep : item) / 2};
}

// Each test gets its own folder for the input script and screenshots, and a fresh program state.
class SystemMenuScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::path(testing::TempDir()) / ("pm_menu_scenario_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The program's state is global and would otherwise carry over from one test to the next. The
    // script must change both values set below: the crosshatch goes off and 7 becomes 5.
    app = {};
    app.fCrosshatch = true;
    app.sMagnification = 7;
  }
  void TearDown() override {
    // PM_KEEP_SHOTS=folder keeps the screenshots to look at.
    if (const char *keep = std::getenv("PM_KEEP_SHOTS")) {
      for (const auto &f : std::filesystem::directory_iterator(dir)) {
        if (f.path().extension() == ".png") {
          // Without overwrite_existing the copy would throw when an earlier run left a screenshot
          // of the same name.
          std::filesystem::copy_file(f.path(), std::filesystem::path(keep) / f.path().filename(),
                                     std::filesystem::copy_options::overwrite_existing);
        }
      }
    }
    std::filesystem::remove_all(dir);
  }
  int Run(const std::string &script) {
    // The stream is a temporary, so the script is flushed and closed by the end of this statement,
    // before the driver is given its path.
    std::ofstream(dir / "input") << script;
    HeadlessConfig config;
    config.width = 640;
    config.height = 480;
    config.input = (dir / "input").string();
    config.shots = dir.string();
    const HAB hab = WindowSystem::Start(std::make_unique<HeadlessDriver>(config));
    EXPECT_NE(hab, NULLHANDLE);
    return hab ? RunProgram(hab) : 0;
  }
  // Use it after Run, since the script's shot commands write the files.
  Surface Shot(const char *name) {
    Surface s;
    ReadPng((dir / name).string(), s);
    return s;
  }
  std::filesystem::path dir;
};

std::string MoveTo(POINTL p) { return "move " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n"; }

TEST_F(SystemMenuScenario, IconMenuByPointerAndKeyboardAboutBoxAndRestore) {
  // The middle of the icon at (20, 16)-(52, 48).
  const POINTL icon{36, 32};
  std::ostringstream script;
  script << "# the system menu opens from the icon, Restore selected\n"
         << MoveTo(icon) << "click 1\n"
         << "shot sysmenu.png\n"
         << "# Crosshatch by the pointer, where its label is\n"
         << "choose Crosshatch\nwait 1000\n"
         << "# 5x by the keyboard: Move, Close (Minimize is disabled), Magnification, into it, 3x, 4x, 5x\n"
         << MoveTo(icon) << "click 1\nwait 1000\n"
         << "key Down\nkey Down\nkey Down\nkey Right\nkey Down\nkey Down\n"
         << "shot submenu.png\n"
         << "key Enter\n"
         << "# the About box, by its mnemonic, answered with Enter\n"
         << MoveTo(icon) << "click 1\nwait 1000\n"
         << "key a\n"
         << "shot about.png\n"
         << "key Enter\n"
         << "# and back from the icon: Restore is selected as the menu opens\n"
         << MoveTo(icon) << "click 1\nwait 1000\n"
         << "key Enter\n"
         << "move 600 20\n"
         << "shot restored.png\n";
  EXPECT_EQ(Run(script.str()), TRUE);

  // Crosshatch, 5x, About and Restore, in the script's order. Key Right enters the submenu at 3,
  // and two Downs lead to 5.
  const std::vector<USHORT> expected = {1, 5, 2, SC_RESTORE};
  EXPECT_EQ(app.commands, expected);
  const std::vector<USHORT> sources = {CMDSRC_MENU | (TRUE << 8), CMDSRC_MENU, CMDSRC_MENU, CMDSRC_MENU};
  EXPECT_EQ(app.sources, sources) << "the first by the pointer, the others by the keyboard";
  EXPECT_FALSE(app.fCrosshatch);
  EXPECT_EQ(app.sMagnification, 5);
  EXPECT_EQ(app.aboutAnswer, MBID_OK);
  EXPECT_FALSE(app.fMinimized);
  EXPECT_EQ(app.taskList, std::vector<std::string>{"Zoomlet Magnifier"});

  const auto rgb = [](LONG index) { return *RgbFromColorIndex(index); };
  const Surface sysmenu = Shot("sysmenu.png");
  const POINTL restore = PullDownItem(0);
  // Sampled 40 to the right of and 6 above the row's middle, to meet the selection's background
  // and not the label.
  EXPECT_EQ(sysmenu.At(restore.x + 40, restore.y + 6), rgb(CLR_DARKBLUE)) << "Restore selected";
  const POINTL crosshatch = PullDownItem(7);
  // Counts black in a 14 by 14 square at the left end of the row. This shot comes before the
  // script chooses Crosshatch, so the mark is the one set when the menu was built.
  int mark = 0;
  for (LONG x = 22; x < 36; ++x) {
    for (LONG y = crosshatch.y - 7; y < crosshatch.y + 7; ++y) mark += sysmenu.At(x, y) == rgb(CLR_BLACK) ? 1 : 0;
  }
  EXPECT_GT(mark, 8) << "Crosshatch carries its check mark";
  EXPECT_EQ(sysmenu.At(21, 100), rgb(CLR_WHITE)) << "the pull-down above the icon";

  const Surface about = Shot("about.png");
  // Counts over a 200 by 100 block around the screen's middle, (320, 240); the loose limits don't
  // depend on exact glyph shapes.
  int caption = 0, ink = 0;
  for (LONG y = 200; y < 300; ++y) {
    for (LONG x = 220; x < 420; ++x) {
      caption += about.At(x, y) == rgb(CLR_DARKBLUE) ? 1 : 0;
      ink += about.At(x, y) == rgb(CLR_BLACK) ? 1 : 0;
    }
  }
  EXPECT_GT(caption, 500) << "a caption bar in the middle of the screen";
  EXPECT_GT(ink, 100) << "its text and button";

  const Surface restored = Shot("restored.png");
  EXPECT_EQ(restored.At(300, 300), rgb(CLR_DARKGRAY)) << "the frame's border back at its place";
  // The earlier shot shows the icon at this point, so a different colour means that it has gone.
  EXPECT_NE(restored.At(36, 32), sysmenu.At(36, 32)) << "no icon any more";
}

}  // namespace
}  // namespace pm::test
