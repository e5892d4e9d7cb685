// SPDX-License-Identifier: MIT
// A small magnifier, written as a program of the platform, run on the
// headless desktop by an input script: it starts hidden with its title bar
// and system menu parked under the object window, is dragged by its view,
// repaints on every pointer move through an input hook, minimizes on a
// double click, and ends when the desktop closes it.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "core/gpi/ColorTable.h"
#include "core/resource/DefaultIcon.h"
#include "core/resource/IconDraw.h"
#include "core/win/WindowSystem.h"
#include "drivers/headless/HeadlessDriver.h"
#include "gfx/Png.h"
#include "gfx/Wallpaper.h"
#include "sizing.h"
#include "os2.h"
#include "viewplan.h"

namespace pm::test {
namespace {

struct Mag {
  HWND frame, client, titleBar, sysMenu;
  PFNWP oldFrameProc;
  USHORT fsTracking;
  bool minimized;
  SWP recorded;  // where the first paint after a drag found the frame
  int recordings;
  int paints;
} mag;

void Detach() {
  WinSetParent(mag.titleBar, HWND_OBJECT, FALSE);
  WinSetParent(mag.sysMenu, HWND_OBJECT, FALSE);
  WinSendMsg(mag.frame, WM_UPDATEFRAME, MPFROMLONG(FCF_TITLEBAR | FCF_SYSMENU), 0);
}

void Attach() {
  WinSetParent(mag.titleBar, mag.frame, FALSE);
  WinSetParent(mag.sysMenu, mag.frame, FALSE);
  WinSendMsg(mag.frame, WM_UPDATEFRAME, MPFROMLONG(FCF_TITLEBAR | FCF_SYSMENU), 0);
}

// The view of a first start (factor 7, a 16 x 16 block, the grid, a
// 4-pixel border), sized and planned by the magnifier model's own rules.
const AppState &FirstStart() {
  static const AppState state = [] {
    app = AppState{};
    ComputeStartGeometry(4, 4);
    return app;
  }();
  return state;
}

void PaintView(HWND hwnd) {
  const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  if (FirstStart().pos.fCrosshatch) GpiSetColor(hps, CLR_WHITE);
  POINTL ptl;
  WinQueryPointerPos(HWND_DESKTOP, &ptl);
  ViewPlan plan = ComputeViewPlan(FirstStart(), ptl);
  const HPS screen = WinGetScreenPS(HWND_DESKTOP);
  GpiBitBlt(hps, screen, 4, plan.aptlBlt, ROP_SRCCOPY, BBO_IGNORE);
  for (GridLine line : plan.aGridLines) {
    GpiMove(hps, &line.ptlFrom);
    GpiLine(hps, &line.ptlTo);
  }
  WinReleasePS(screen);
  WinEndPaint(hps);
}

MRESULT ClientProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT:
      ++mag.paints;
      if (mag.fsTracking != 0 && WinQueryCapture(HWND_DESKTOP, FALSE) == NULLHANDLE) {
        WinQueryWindowPos(mag.frame, &mag.recorded);
        ++mag.recordings;
        mag.fsTracking = 0;
      }
      PaintView(hwnd);
      return 0;
    case WM_BUTTON1DOWN:
      return WinSendMsg(mag.frame, WM_TRACKFRAME, MPFROMSHORT(TF_MOVE), 0);
    case WM_BUTTON1DBLCLK:
      if (mag.minimized) return MRFROMSHORT(TRUE);
      mag.minimized = true;
      WinSetWindowPos(mag.frame, NULLHANDLE, 0, 0, 0, 0, SWP_HIDE);
      Attach();
      WinSetWindowPos(mag.frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE | SWP_SHOW);
      return MRFROMSHORT(TRUE);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT FrameProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_QUERYTRACKINFO && !mag.minimized) mag.fsTracking = SHORT1FROMMP(mp1) & TF_MOVE;
  if (msg == WM_ADJUSTWINDOWPOS && mag.minimized && (static_cast<SWP *>(PVOIDFROMMP(mp1))->fs & SWP_RESTORE)) {
    Detach();
    mag.minimized = false;
  }
  return mag.oldFrameProc(hwnd, msg, mp1, mp2);
}

BOOL KeepViewLive(HAB, PQMSG pqmsg, USHORT) {
  if (pqmsg->msg == WM_MOUSEMOVE) WinInvalidateRect(mag.client, nullptr, FALSE);
  return FALSE;
}

int RunMagnifier(HAB hab) {
  const HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "Mag", ClientProc, CS_SIZEREDRAW, 0);
  ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_NOBYTEALIGN | FCF_ICON;
  mag.frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "Mag", "Mag", 0, NULLHANDLE, 1, &mag.client);
  mag.oldFrameProc = WinSubclassWindow(mag.frame, FrameProc);
  app = FirstStart();
  const FrameSize size = FrameExtent();
  WinSetWindowPos(mag.frame, NULLHANDLE, 100, 100, size.cx, size.cy, SWP_SIZE | SWP_MOVE);
  mag.titleBar = WinWindowFromID(mag.frame, FID_TITLEBAR);
  mag.sysMenu = WinWindowFromID(mag.frame, FID_SYSMENU);
  Detach();
  WinSetWindowPos(mag.frame, NULLHANDLE, 0, 0, 0, 0, SWP_SHOW);
  WinSetHook(hab, NULLHANDLE, HK_INPUT, reinterpret_cast<PFN>(KeepViewLive), NULLHANDLE);

  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);

  WinReleaseHook(hab, NULLHANDLE, HK_INPUT, reinterpret_cast<PFN>(KeepViewLive), NULLHANDLE);
  if (!mag.minimized) {
    WinDestroyWindow(mag.titleBar);
    WinDestroyWindow(mag.sysMenu);
  }
  WinDestroyWindow(mag.frame);
  WinDestroyMsgQueue(hmq);
  return WinTerminate(hab);
}

TEST(ScenarioTest, AMagnifierDraggedRepaintedAndMinimized) {
  const std::filesystem::path dir =
      std::filesystem::path(testing::TempDir()) / ("pm_scenario_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    std::ofstream script(dir / "input");
    script << "# drag the view by its client area\n"
              "move 150 150\n"
              "drag 250 200\n"
              "move 600 400\n"
              "shot dragged.png\n"
              "move 250 200\n"
              "dblclick 1\n"
              "move 700 500\n"
              "shot minimized.png\n";
  }
  HeadlessConfig config;
  config.input = (dir / "input").string();
  config.shots = dir.string();
  mag = {};
  const HAB hab = WindowSystem::Start(std::make_unique<HeadlessDriver>(config));
  ASSERT_NE(hab, NULLHANDLE);
  EXPECT_EQ(RunMagnifier(hab), TRUE);

  ASSERT_EQ(mag.recordings, 1) << "one drag, recorded once, after the capture ended";
  EXPECT_EQ(mag.recorded.x, 200);
  EXPECT_EQ(mag.recorded.y, 150);
  EXPECT_EQ(mag.recorded.cx, 119);
  EXPECT_TRUE(mag.minimized);
  EXPECT_GT(mag.paints, 10) << "every move repainted the view";

  Surface dragged, minimized;
  ReadPng((dir / "dragged.png").string(), dragged);
  ReadPng((dir / "minimized.png").string(), minimized);
  // The client sits at (204, 154); its upper-left cell shows the pointer's
  // pixel, its grid is white, its frame's border pale grey.
  EXPECT_EQ(dragged.At(204, 154 + 110), WallpaperPixel(600, 400));
  EXPECT_EQ(dragged.At(204 + 7, 154 + 110), WallpaperPixel(601, 400));
  EXPECT_EQ(dragged.At(204, 154 + 103), WallpaperPixel(600, 399));
  EXPECT_EQ(dragged.At(204 + 6, 154 + 50), *RgbFromColorIndex(CLR_WHITE));
  EXPECT_EQ(dragged.At(201, 200), *RgbFromColorIndex(CLR_PALEGRAY));
  EXPECT_EQ(dragged.At(150, 150), WallpaperPixel(150, 150)) << "nothing left where it was";
  // Minimized: the icon at the first place along the bottom.
  const resource::Icon icon = resource::DefaultIcon();
  int differ = 0;
  for (LONG y = 0; y < 32; ++y) {
    for (LONG x = 0; x < 32; ++x) {
      differ +=
          minimized.At(20 + x, 17 + y) != resource::ComposeIconPixel(icon.At(x, y), *RgbFromColorIndex(CLR_PALEGRAY));
    }
  }
  EXPECT_EQ(differ, 0) << "the default icon: this program carries no icon resource";
  EXPECT_EQ(minimized.At(250, 200), WallpaperPixel(250, 200));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pm::test
