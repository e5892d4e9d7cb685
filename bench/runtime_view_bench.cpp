// SPDX-License-Identifier: MIT
// One whole update of a magnifier's view on the headless desktop: a pointer
// move, the input hook invalidating the client, WM_PAINT, the paint (begin,
// colour, pointer, screen space, the default view as the model plans it: a
// 16 x 16 block stretched onto 111 x 111 and 30 grid lines; release, end)
// and its presentation. Reports the time per update and the heap
// allocations per update once warmed up, which should be none.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/win/WindowSystem.h"
#include "support/AllocationCounter.h"
#include "support/MovingPointerDriver.h"
#include "sizing.h"
#include "os2.h"
#include "viewplan.h"

using bench::MovingPointerDriver;

namespace {

HWND g_client = NULLHANDLE;

BOOL InvalidateOnMove(HAB, PQMSG pqmsg, USHORT) {
  if (pqmsg->msg == WM_MOUSEMOVE) WinInvalidateRect(g_client, nullptr, FALSE);
  return FALSE;
}

// The view of the default settings (magnification 7, 16 x 16 pixels, grid
// on, a 4-pixel border), sized and planned by the magnifier model's rules.
const AppState &DefaultView() {
  static const AppState state = [] {
    app = AppState{};
    ComputeStartGeometry(4, 4);
    return app;
  }();
  return state;
}

MRESULT ViewProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  if (DefaultView().pos.fCrosshatch) GpiSetColor(hps, CLR_WHITE);
  POINTL ptl;
  WinQueryPointerPos(HWND_DESKTOP, &ptl);
  ViewPlan plan = ComputeViewPlan(DefaultView(), ptl);
  const HPS screen = WinGetScreenPS(HWND_DESKTOP);
  GpiBitBlt(hps, screen, 4, plan.aptlBlt, ROP_SRCCOPY, BBO_IGNORE);
  for (GridLine line : plan.aGridLines) {
    GpiMove(hps, &line.ptlFrom);
    GpiLine(hps, &line.ptlTo);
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
  app = DefaultView();
  const FrameSize size = FrameExtent();
  WinSetWindowPos(frame, NULLHANDLE, 300, 300, size.cx, size.cy, SWP_SIZE | SWP_MOVE | SWP_SHOW);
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
