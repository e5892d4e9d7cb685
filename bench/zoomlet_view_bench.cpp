// SPDX-License-Identifier: MIT
// Zoomlet's own update on the headless desktop: its window procedures, its
// companion's input hook and PaintView, set up the way main() sets them up.
// One iteration is one pointer move: the hook invalidates the client, the
// loop delivers WM_PAINT to ZOOMCLIENTPROC (begin, colour, pointer, screen
// space, stretched copy, grid, release, end) and the frame is presented.
//
// Cases: the default record (16 x 16 at 7 with the grid, a 111 x 111
// client) and the largest view the screen holds at factor 3. Counters:
//   update_us               time per update (steady clock around the loop)
//   bitblt_us               time inside GpiBitBlt and the screen space's
//                           WinReleasePS per update, same run: the runtime
//                           holds the copy for the grid drawn after it and
//                           draws both, at the latest, when the space goes
//   outside_bitblt          share of the update spent outside those two
//   allocations_per_update  operator new calls once warmed up; should be 0
//
// GpiBitBlt and WinReleasePS are timed where the program calls them: the
// link wraps the symbols (--wrap), so PaintView's calls go through a timer
// and on to the runtime's own. The timer's clock reads are in bitblt_us,
// which makes outside_bitblt a slight underestimate.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "companion.h"
#include "core/win/WindowSystem.h"
#include "support/AllocationCounter.h"
#include "support/MovingPointerDriver.h"
#include "zoomlet.h"

namespace {

std::int64_t g_bitbltNs = 0;
std::int64_t g_bitbltCalls = 0;

using Clock = std::chrono::steady_clock;

std::int64_t Ns(Clock::duration d) { return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count(); }

}  // namespace

extern "C" LONG __real_GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG cPoints, PPOINTL aptl, LONG lRop, ULONG flOptions);
extern "C" LONG __wrap_GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG cPoints, PPOINTL aptl, LONG lRop, ULONG flOptions) {
  const Clock::time_point start = Clock::now();
  const LONG result = __real_GpiBitBlt(hpsTarget, hpsSource, cPoints, aptl, lRop, flOptions);
  g_bitbltNs += Ns(Clock::now() - start);
  ++g_bitbltCalls;
  return result;
}

extern "C" BOOL __real_WinReleasePS(HPS hps);
extern "C" BOOL __wrap_WinReleasePS(HPS hps) {
  const Clock::time_point start = Clock::now();
  const BOOL result = __real_WinReleasePS(hps);
  g_bitbltNs += Ns(Clock::now() - start);
  return result;
}

using bench::MovingPointerDriver;

namespace {

// The program between its start-up and its message loop, on a driver the
// benchmark moves the pointer of.
class Zoomlet {
 public:
  Zoomlet(const PositionRecord &record, MovingPointerDriver *&driver) {
    auto owned = std::make_unique<MovingPointerDriver>();
    driver = owned.get();
    app = AppState{};
    app.hab = pm::WindowSystem::Start(std::move(owned));
    m_hmq = WinCreateMsgQueue(app.hab, 0);
    ULONG flCreate = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_NOBYTEALIGN | FCF_ICON;
    WinRegisterClass(app.hab, SZ_APPNAME, ZOOMCLIENTPROC, CS_SIZEREDRAW, 0);
    app.hwndFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &flCreate, SZ_APPNAME, SZ_APPNAME, 0, NULLHANDLE, ID_RESOURCE,
                                       &app.hwndClient);
    m_open = CompanionOpen(app.hab, app.hwndClient) != 0;
    app.pfnOldFrameProc = WinSubclassWindow(app.hwndFrame, ZOOMFRAMEPROC);
    // In place of LoadSettings: the record is the case's, not the user's.
    app.pos = record;
    ComputeStartGeometry(static_cast<SHORT>(WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER)),
                         static_cast<SHORT>(WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER)));
    const FrameSize frame = FrameExtent();
    WinSetWindowPos(app.hwndFrame, NULLHANDLE, app.pos.x, app.pos.y, frame.cx, frame.cy, SWP_SIZE | SWP_MOVE);
    app.hwndTitleBar = WinWindowFromID(app.hwndFrame, FID_TITLEBAR);
    app.hwndSysMenu = WinWindowFromID(app.hwndFrame, FID_SYSMENU);
    DetachFrameControls();
    WinSetWindowPos(app.hwndFrame, NULLHANDLE, 0, 0, 0, 0, SWP_SHOW);
  }

  ~Zoomlet() {
    WinDestroyWindow(app.hwndTitleBar);
    WinDestroyWindow(app.hwndSysMenu);
    if (m_open) CompanionClose();
    WinDestroyWindow(app.hwndFrame);
    WinDestroyMsgQueue(m_hmq);
    WinTerminate(app.hab);
  }

  Zoomlet(const Zoomlet &) = delete;
  Zoomlet &operator=(const Zoomlet &) = delete;

  bool Admitted() const { return m_open; }

  // Whatever is queued, the way the program's loop takes it.
  void Drain() {
    while (WinPeekMsg(app.hab, &m_qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(app.hab, &m_qmsg);
  }

 private:
  HMQ m_hmq = NULLHANDLE;
  bool m_open = false;
  QMSG m_qmsg{};
};

// Keeps the whole source block on the screen: the pointer walks a row of
// the screen from left to right, one pixel a move.
struct PointerWalk {
  LONG xLimit;  // exclusive
  LONG y;
  LONG x = 0;
  POINTL Next() {
    x = (x + 1) % xLimit;
    return {x, y};
  }
};

void BM_Update(benchmark::State &state, PositionRecord record) {
  MovingPointerDriver *driver = nullptr;
  Zoomlet zoomlet(record, driver);
  if (!zoomlet.Admitted()) {
    state.SkipWithError("the companion refused the instance");
    return;
  }
  if (app.hwndClient == NULLHANDLE) {
    state.SkipWithError("no client window");
    return;
  }
  zoomlet.Drain();  // the first paint of the frame and its controls

  const LONG cxScreen = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  const LONG cyScreen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  PointerWalk walk{cxScreen - app.pos.cxSource + 1, (cyScreen + app.pos.cySource) / 2};
  const auto update = [&] {
    driver->MoveTo(walk.Next());
    zoomlet.Drain();
  };
  for (int i = 0; i < 200; ++i) update();  // warm up every reused buffer

  g_bitbltNs = 0;
  g_bitbltCalls = 0;
  const long allocationsBefore = bench::AllocationCount();
  const Clock::time_point start = Clock::now();
  for (auto _ : state) update();
  const std::int64_t loopNs = Ns(Clock::now() - start);
  const long allocations = bench::AllocationCount() - allocationsBefore;

  const double n = static_cast<double>(state.iterations());
  const double updateNs = static_cast<double>(loopNs) / n;
  const double bitbltNs = static_cast<double>(g_bitbltNs) / n;
  state.counters["update_us"] = updateNs / 1e3;
  state.counters["bitblt_us"] = bitbltNs / 1e3;
  state.counters["outside_bitblt"] = updateNs > 0 ? (updateNs - bitbltNs) / updateNs : 0;
  state.counters["allocations_per_update"] = static_cast<double>(allocations) / n;
  state.counters["client_cx"] = app.cxClient;
  state.counters["client_cy"] = app.cyClient;
  // Each move must have been one paint, or the figures are of something else.
  if (g_bitbltCalls != static_cast<std::int64_t>(state.iterations()))
    state.SkipWithError("not one paint per pointer move");
}

// The largest restored view at `sMagnification` with the grid: the client
// a whole number of enlarged pixels (less the grid line) and the frame,
// client and sizing border, within the screen.
PositionRecord LargestView(SHORT sMagnification, LONG cxScreen, LONG cyScreen, LONG sizeBorder) {
  PositionRecord pos;
  pos.sMagnification = sMagnification;
  pos.fCrosshatch = 1;
  pos.cxSource = static_cast<SHORT>((cxScreen - 2 * sizeBorder + pos.fCrosshatch) / sMagnification);
  pos.cySource = static_cast<SHORT>((cyScreen - 2 * sizeBorder + pos.fCrosshatch) / sMagnification);
  pos.x = 0;
  pos.y = 0;
  return pos;
}

char g_lockFolder[] = "/tmp/zoomlet-bench-XXXXXX";

// Also on the benchmark library's own exit() for a bad flag.
void RemoveLockFolder() {
  std::error_code ec;
  std::filesystem::remove_all(g_lockFolder, ec);
}

}  // namespace

int main(int argc, char **argv) {
  // The companion's instance lock, kept out of the user's own folder.
  if (mkdtemp(g_lockFolder) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  std::atexit(RemoveLockFolder);
  setenv("XDG_RUNTIME_DIR", g_lockFolder, 1);

  // The screen and border the runtime will report, read from a short-lived
  // window system on the same driver.
  LONG cxScreen = 0, cyScreen = 0, sizeBorder = 0;
  {
    const HAB hab = pm::WindowSystem::Start(std::make_unique<MovingPointerDriver>());
    cxScreen = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    cyScreen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    sizeBorder = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
    WinTerminate(hab);
  }
  const PositionRecord defaults;
  const PositionRecord largest = LargestView(3, cxScreen, cyScreen, sizeBorder);
  const auto name = [](const char *what, const PositionRecord &pos) {
    return std::string(what) + " " + std::to_string(pos.cxSource) + "x" + std::to_string(pos.cySource) + " at " +
           std::to_string(pos.sMagnification);
  };
  benchmark::RegisterBenchmark(name("zoomlet update, default", defaults).c_str(),
                               [=](benchmark::State &s) { BM_Update(s, defaults); });
  benchmark::RegisterBenchmark(name("zoomlet update, largest", largest).c_str(),
                               [=](benchmark::State &s) { BM_Update(s, largest); });

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
