// SPDX-License-Identifier: MIT
// One whole update of a magnifier's view on the headless desktop: a pointer
// move, the input hook invalidating the client, WM_PAINT, the paint (begin,
// colour, pointer, screen space, a 16 x 16 block stretched onto 111 x 111,
// 30 grid lines, release, end) and its presentation. Reports the time per
// update and the heap allocations per update once warmed up, which should
// be none.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/win/WindowSystem.h"
#include "support/AllocationCounter.h"
#include "support/MovingPointerDriver.h"
#include "os2.h"

using bench::MovingPointerDriver;

namespace {

HWND g_client = NULLHANDLE;

BOOL InvalidateOnMove(HAB, PQMSG pqmsg, USHORT) {
  if (pqmsg->msg == WM_MOUSEMOVE) WinInvalidateRect(g_client, nullptr, FALSE);
  return FALSE;
}

// The view of the default settings: magnification 7, 16 x 16 pixels, grid on.
MRESULT ViewProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  GpiSetColor(hps, CLR_WHITE);
  POINTL ptl;
  WinQueryPointerPos(HWND_DESKTOP, &ptl);
  const HPS screen = WinGetScreenPS(HWND_DESKTOP);
  POINTL blt[4] = {{0, 0}, {111, 111}, {ptl.x, ptl.y - 15}, {ptl.x + 16, ptl.y + 1}};
  GpiBitBlt(hps, screen, 4, blt, ROP_SRCCOPY, BBO_IGNORE);
  for (LONG y = 6; y < 110; y += 7) {
    POINTL from{0, y}, to{111, y};
    GpiMove(hps, &from);
    GpiLine(hps, &to);
  }
  for (LONG x = 6; x < 110; x += 7) {
    POINTL from{x, 0}, to{x, 111};
    GpiMove(hps, &from);
    GpiLine(hps, &to);
  }
  WinReleasePS(screen);
  WinEndPaint(hps);
  return 0;
}

void BM_ViewUpdate(benchmark::State &state) {
  auto owned = std::make_unique<MovingPointerDriver>();
  MovingPointerDriver *driver = owned.get();
  const HAB hab = pm::WindowSystem::Start(std::move(owned));
  const HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "View", ViewProc, CS_SIZEREDRAW, 0);
  ULONG fcf = FCF_SIZEBORDER;
  const HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "View", "", 0, NULLHANDLE, 0, &g_client);
  WinSetWindowPos(frame, NULLHANDLE, 300, 300, 119, 119, SWP_SIZE | SWP_MOVE | SWP_SHOW);
  WinSetHook(hab, NULLHANDLE, HK_INPUT, reinterpret_cast<PFN>(InvalidateOnMove), NULLHANDLE);

  LONG x = 0;
  QMSG qmsg;
  const auto update = [&] {
    driver->MoveTo({x = (x + 1) % 900, 200});
    while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
  };
  for (int i = 0; i < 200; ++i) update();  // warm up every reused buffer

  const long before = bench::AllocationCount();
  for (auto _ : state) update();
  const long allocations = bench::AllocationCount() - before;
  state.counters["allocations_per_update"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));

  WinDestroyWindow(frame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}
BENCHMARK(BM_ViewUpdate);

}  // namespace

BENCHMARK_MAIN();
