// SPDX-License-Identifier: MIT
// The frame window's procedure. A frame holds its controls (title bar,
// system menu, client) as children with the FID_* ids and lays them out
// whenever its size changes or WM_UPDATEFRAME asks; it owns the minimized,
// maximized and restored states (WM_ADJUSTWINDOWPOS, WM_MINMAXFRAME), the
// tracking of its border (WM_TRACKFRAME) and the default system commands.
#include "core/win/FrameProc.h"

#include <algorithm>

#include "core/resource/ProgramIcon.h"
#include "core/win/Chrome.h"
#include "core/win/DefaultWindowProc.h"
#include "core/win/FrameLayout.h"
#include "core/win/IconTitle.h"
#include "core/win/MonitorPlacement.h"
#include "core/win/Tracker.h"
#include "core/win/WindowSystem.h"
#include "gfx/Rect.h"

namespace pm {

SHORT FrameWord(const Window &frame, LONG index) {
  SHORT v = 0;
  frame.ReadWords(index, &v, sizeof v);
  return v;
}

void SetFrameWord(Window &frame, LONG index, SHORT value) { frame.WriteWords(index, &value, sizeof value); }

ULONG FrameCreateFlags(const Window &frame) {
  ULONG v = 0;
  frame.ReadWords(kFrameFlagsWord, &v, sizeof v);
  return v;
}

namespace {

constexpr SHORT kUnset = -1;

Window *ClientOf(const Window &frame) {
  for (Window *c : frame.Children()) {
    if (c->Id() == FID_CLIENT) return c;
  }
  return nullptr;
}

// The monitors and the parts of them left to windows, primary first.
std::vector<MonitorArea> Areas(WindowSystem &ws) {
  return MonitorAreas(ws.Driver().Monitors(), ws.Driver().WorkAreas());
}

// The first icon slot along the bottom of the primary monitor's work area
// that no other minimized frame holds.
POINTL IconSlot(WindowSystem &ws, const Window &frame) {
  const LONG icon = ws.SysValues().IconSize();
  // Room beside and beneath for its title, which grows with the scale.
  const LONG scale = ws.Driver().UiScale();
  const LONG pitch = (icon + 40) * scale;
  const std::vector<MonitorArea> areas = Areas(ws);
  const RECTL primary =
      areas.empty() ? RECTL{0, 0, ws.Driver().ScreenWidth(), ws.Driver().ScreenHeight()} : areas.front().work;
  for (LONG slot = 0;; ++slot) {
    // Its title beneath it in the work area too.
    const POINTL at{primary.xLeft + slot * pitch + (pitch - icon) / 2,
                    primary.yBottom + std::max(icon / 2 * scale, look::IconTitleRoom(ws))};
    bool taken = false;
    for (const Window *other : ws.Tree().Desktop().Children()) {
      if (other != &frame && other->HasStyle(WS_MINIMIZED) && other->X() == at.x && other->Y() == at.y) taken = true;
    }
    if (!taken || at.x + pitch > primary.xRight) return at;
  }
}

// A frame about to show (or come back from its icon) where no monitor shows
// it, or under a panel, moves into a monitor's work area, keeping its size.
void KeepOnAMonitor(WindowSystem &ws, const Window &frame, SWP &swp) {
  const bool shown = (frame.HasStyle(WS_VISIBLE) || (swp.fs & SWP_SHOW)) && !(swp.fs & SWP_HIDE);
  const bool appears = (swp.fs & SWP_SHOW) && !frame.HasStyle(WS_VISIBLE);
  const bool restores = (swp.fs & SWP_RESTORE) && frame.HasStyle(WS_MINIMIZED);
  const bool minimized = (swp.fs & SWP_MINIMIZE) || (frame.HasStyle(WS_MINIMIZED) && !(swp.fs & SWP_RESTORE));
  if (!ws.Tree().IsTopLevel(frame) || !shown || !(appears || restores) || minimized) return;
  const LONG x = (swp.fs & SWP_MOVE) ? swp.x : frame.X();
  const LONG y = (swp.fs & SWP_MOVE) ? swp.y : frame.Y();
  const LONG cx = (swp.fs & SWP_SIZE) ? swp.cx : frame.Cx();
  const LONG cy = (swp.fs & SWP_SIZE) ? swp.cy : frame.Cy();
  const RECTL screen{0, 0, ws.Driver().ScreenWidth(), ws.Driver().ScreenHeight()};
  if (const auto at = PlaceOnAMonitor({x, y, x + cx, y + cy}, Areas(ws), screen)) {
    swp.x = static_cast<SHORT>(at->x);
    swp.y = static_cast<SHORT>(at->y);
    swp.fs |= SWP_MOVE;
  }
}

// How far the span from `low` to `high` must move to lie in the area's
// along one axis; where it is the longer, its low end lies in.
LONG Into(LONG low, LONG high, LONG areaLow, LONG areaHigh) {
  if (low < areaLow) return areaLow - low;
  if (high > areaHigh) return std::max(areaHigh - high, areaLow - low);
  return 0;
}

void CreateControls(WindowSystem &ws, Window &frame, const FRAMECDATA &data, PCSZ title) {
  const ULONG flags = data.flCreateFlags;
  frame.WriteWords(kFrameFlagsWord, &flags, sizeof flags);
  frame.WriteWords(kFrameModuleWord, &data.hmodResources, sizeof data.hmodResources);
  frame.WriteWords(kFrameResourceIdWord, &data.idResources, sizeof data.idResources);
  const HWND hwnd = frame.Handle();
  // FIXME: FCF_MENU, the min/max buttons and the scroll bars come with
  // the controls they need.
  if ((flags & FCF_ICON) && frame.Surface()) {
    // The desktop's taskbar and window lists show the same picture.
    const resource::Icon icon = resource::ProgramIcon(data.hmodResources, data.idResources);
    Surface picture(resource::Icon::kSize, resource::Icon::kSize);
    chrome::PaintIcon(picture, icon);
    ws.Driver().SetTopLevelIcon(frame.Surface()->Id(), picture);
  }
  if (flags & FCF_SYSMENU) {
    ws.Lifecycle().Create(hwnd, WC_MENU, nullptr, WS_VISIBLE, {0, 0, 0, 0}, hwnd, HWND_BOTTOM, FID_SYSMENU, nullptr);
  }
  if ((flags & FCF_TITLEBAR) && ws.Tree().Find(hwnd)) {
    ws.Lifecycle().Create(hwnd, WC_TITLEBAR, title, WS_VISIBLE, {0, 0, 0, 0}, hwnd, HWND_BOTTOM, FID_TITLEBAR, nullptr);
  }
}

MRESULT MinMaxFrame(WindowSystem &ws, Window &frame, SWP &swp) {
  const bool normal = !frame.HasStyle(WS_MINIMIZED | WS_MAXIMIZED);
  if ((swp.fs & (SWP_MINIMIZE | SWP_MAXIMIZE)) && normal) {
    // Leaving the normal state remembers it; the words then hold.
    SetFrameWord(frame, QWS_XRESTORE, static_cast<SHORT>(frame.X()));
    SetFrameWord(frame, QWS_YRESTORE, static_cast<SHORT>(frame.Y()));
    SetFrameWord(frame, QWS_CXRESTORE, static_cast<SHORT>(frame.Cx()));
    SetFrameWord(frame, QWS_CYRESTORE, static_cast<SHORT>(frame.Cy()));
  }
  if (swp.fs & SWP_MINIMIZE) {
    POINTL at{FrameWord(frame, QWS_XMINIMIZE), FrameWord(frame, QWS_YMINIMIZE)};
    if (at.x == kUnset && at.y == kUnset) at = IconSlot(ws, frame);
    SetFrameWord(frame, QWS_XMINIMIZE, static_cast<SHORT>(at.x));
    SetFrameWord(frame, QWS_YMINIMIZE, static_cast<SHORT>(at.y));
    const LONG icon = ws.SysValues().IconSize();
    swp.x = static_cast<SHORT>(at.x);
    swp.y = static_cast<SHORT>(at.y);
    swp.cx = swp.cy = static_cast<SHORT>(icon);
    swp.fs |= SWP_MOVE | SWP_SIZE;
  } else if (swp.fs & SWP_MAXIMIZE) {
    const LONG b = FrameLayout(ws).Border(frame);
    swp.x = static_cast<SHORT>(-b);
    swp.y = static_cast<SHORT>(-b);
    swp.cx = static_cast<SHORT>(ws.Driver().ScreenWidth() + 2 * b);
    swp.cy = static_cast<SHORT>(ws.Driver().ScreenHeight() + 2 * b);
    swp.fs |= SWP_MOVE | SWP_SIZE;
  } else if ((swp.fs & SWP_RESTORE) && !normal) {
    swp.x = FrameWord(frame, QWS_XRESTORE);
    swp.y = FrameWord(frame, QWS_YRESTORE);
    swp.cx = FrameWord(frame, QWS_CXRESTORE);
    swp.cy = FrameWord(frame, QWS_CYRESTORE);
    swp.fs |= SWP_MOVE | SWP_SIZE;
  }
  return 0;
}

MRESULT AdjustWindowPos(WindowSystem &ws, Window &frame, SWP *swp) {
  if (!swp) return 0;
  const HWND hwnd = frame.Handle();
  const bool toMin = (swp->fs & SWP_MINIMIZE) && !frame.HasStyle(WS_MINIMIZED);
  const bool toMax = (swp->fs & SWP_MAXIMIZE) && !frame.HasStyle(WS_MAXIMIZED);
  const bool toNormal = (swp->fs & SWP_RESTORE) && frame.HasStyle(WS_MINIMIZED | WS_MAXIMIZED);
  if (toMin || toMax || toNormal) ws.Send(frame.Handle(), WM_MINMAXFRAME, MPFROMP(swp), 0);
  if (const Window *still = ws.Tree().Find(hwnd)) KeepOnAMonitor(ws, *still, *swp);
  return 0;
}

void Paint(WindowSystem &ws, Window &frame) {
  const HPS hps = ws.Painting().BeginPaint(frame, 0, nullptr);
  if (PsRecord *rec = ws.Painting().Resolve(hps)) {
    if (frame.HasStyle(WS_MINIMIZED)) {
      // FCF_ICON names the program's icon; without it, or when the program
      // has none, the default one shows.
      HMODULE module = 0;
      USHORT id = 0;
      if (FrameCreateFlags(frame) & FCF_ICON) {
        frame.ReadWords(kFrameModuleWord, &module, sizeof module);
        frame.ReadWords(kFrameResourceIdWord, &id, sizeof id);
      }
      chrome::DrawIcon(rec->ps, frame.Cx(), frame.Cy(), resource::ProgramIcon(module, id));
    } else {
      chrome::DrawFrame(rec->ps, frame.Cx(), frame.Cy(), FrameLayout(ws).Border(frame));
    }
  }
  ws.Painting().EndPaint(hps);
}

MRESULT TrackFrame(WindowSystem &ws, HWND hwnd, USHORT flags) {
  // Without an edge to move there is nothing to track.
  if ((flags & TF_MOVE) == 0) return 0;
  TRACKINFO ti;
  Tracker::Prefill(ws, hwnd, flags, ti);
  if (!ws.Tree().Find(hwnd)) return 0;
  if (!ws.Send(hwnd, WM_QUERYTRACKINFO, MPFROMSHORT(flags), MPFROMP(&ti))) return 0;
  Window *frame = ws.Tree().Find(hwnd);
  if (!frame) return 0;
  const RECTL before = frame->RectInParent();
  RECTL after;
  if (!Tracker(ws).Run(hwnd, ti, after) || RectsEqual(before, after)) return 0;
  ws.Placer().SetPos(hwnd, 0, after.xLeft, after.yBottom, static_cast<LONG>(RectWidth(after)),
                     static_cast<LONG>(RectHeight(after)), SWP_MOVE | SWP_SIZE);
  // Where the program reads the place it ended at, it is the desktop's.
  if (const Window *moved = ws.Tree().Find(hwnd); moved && moved->Surface())
    ws.Driver().AwaitPlace(moved->Surface()->Id());
  return MRFROMSHORT(TRUE);
}

MRESULT SysCommand(WindowSystem &ws, HWND hwnd, USHORT command) {
  switch (command) {
    case SC_MOVE:
      return ws.Send(hwnd, WM_TRACKFRAME, MPFROMSHORT(TF_MOVE), 0);
    case SC_SIZE:
      return ws.Send(hwnd, WM_TRACKFRAME, MPFROMSHORT(TF_RIGHT | TF_BOTTOM), 0);
    case SC_MINIMIZE:
      ws.Placer().SetPos(hwnd, 0, 0, 0, 0, 0, SWP_MINIMIZE);
      return 0;
    case SC_MAXIMIZE:
      ws.Placer().SetPos(hwnd, 0, 0, 0, 0, 0, SWP_MAXIMIZE);
      return 0;
    case SC_RESTORE:
      ws.Placer().SetPos(hwnd, 0, 0, 0, 0, 0, SWP_RESTORE);
      return 0;
    case SC_SYSMENU:
      // A frame without its system menu (a bare border) has none to open.
      if (Window *frame = ws.Tree().Find(hwnd); frame && ws.SystemMenu().open) ws.SystemMenu().open(ws, *frame);
      return 0;
    case SC_CLOSE:
      // Posted: the command may come from inside a menu that is still open.
      ws.Post(hwnd, WM_CLOSE, 0, 0);
      return 0;
    default:
      return 0;
  }
}

}  // namespace

// Called only for a size the desktop gives, never for its place alone, so
// a desktop that keeps the icon where it holds it is asked once, not again
// and again.
void FitHeldIcon(WindowSystem &ws, HWND hwnd) {
  const Window *frame = ws.Tree().Find(hwnd);
  if (!frame || !frame->HasStyle(WS_MINIMIZED) || !ws.Tree().IsTopLevel(*frame)) return;
  // Its title takes the room beneath it, centred, wherever it shows now
  // (it stops at the screen's edge).
  const RECTL icon = frame->RectInParent();
  RECTL both{icon.xLeft, icon.yBottom - look::IconTitleRoom(ws), icon.xRight, icon.yTop};
  if (const Window *title = ws.Tree().Find(look::IconTitleOf(ws, *frame))) {
    const LONG left = icon.xLeft + (frame->Cx() - title->Cx()) / 2;
    both.xLeft = std::min(both.xLeft, left);
    both.xRight = std::max(both.xRight, left + title->Cx());
  }
  // The work area of the monitor it is on, else the primary's.
  const std::vector<MonitorArea> areas = Areas(ws);
  RECTL work{0, 0, ws.Driver().ScreenWidth(), ws.Driver().ScreenHeight()};
  if (!areas.empty()) work = areas.front().work;
  const auto on =
      std::find_if(areas.begin(), areas.end(), [&](const MonitorArea &a) { return RectIntersects(icon, a.monitor); });
  if (on != areas.end()) work = on->work;
  const LONG dx = Into(both.xLeft, both.xRight, work.xLeft, work.xRight);
  const LONG dy = Into(both.yBottom, both.yTop, work.yBottom, work.yTop);
  if (dx == 0 && dy == 0) return;
  ws.Placer().SetPos(hwnd, 0, frame->X() + dx, frame->Y() + dy, 0, 0, SWP_MOVE);
}

MRESULT FrameWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  WindowSystem *ws = WindowSystem::Current();
  Window *frame = ws ? ws->Tree().Find(hwnd) : nullptr;
  if (!frame) return 0;
  switch (msg) {
    case WM_CREATE: {
      SetFrameWord(*frame, QWS_XMINIMIZE, kUnset);
      SetFrameWord(*frame, QWS_YMINIMIZE, kUnset);
      const auto *data = static_cast<const FRAMECDATA *>(PVOIDFROMMP(mp1));
      const auto *create = static_cast<const CREATESTRUCT *>(PVOIDFROMMP(mp2));
      if (data) CreateControls(*ws, *frame, *data, create ? create->pszText : nullptr);
      return 0;
    }
    case WM_SIZE:
      FrameLayout(*ws).Format(*frame);
      if (Window *still = ws->Tree().Find(hwnd)) look::FollowFrame(*ws, *still, false);
      return 0;
    case WM_SHOW:
      // A minimized frame's title sits beneath its icon while it shows.
      look::FollowFrame(*ws, *frame, false);
      return 0;
    case WM_DESTROY:
      look::FollowFrame(*ws, *frame, true);
      return DefaultWindowProc(hwnd, msg, mp1, mp2);
    case WM_MOVE:
      // An icon the user put somewhere comes back there next time.
      if (frame->HasStyle(WS_MINIMIZED)) {
        SetFrameWord(*frame, QWS_XMINIMIZE, static_cast<SHORT>(frame->X()));
        SetFrameWord(*frame, QWS_YMINIMIZE, static_cast<SHORT>(frame->Y()));
      }
      look::FollowFrame(*ws, *frame, false);
      return 0;
    case WM_INITMENU:
      // The system menu's items follow the frame's state.
      if (SHORT1FROMMP(mp1) == SC_SYSMENU && ws->SystemMenu().update)
        ws->SystemMenu().update(*ws, *frame, HWNDFROMMP(mp2));
      return 0;
    case WM_UPDATEFRAME:
      FrameLayout(*ws).Format(*frame);
      if (ws->Tree().Find(hwnd)) ws->Painting().Invalidate(*frame, nullptr, true);
      return MRFROMSHORT(TRUE);
    case WM_ADJUSTWINDOWPOS:
      return AdjustWindowPos(*ws, *frame, static_cast<SWP *>(PVOIDFROMMP(mp1)));
    case WM_MINMAXFRAME:
      if (SWP *swp = static_cast<SWP *>(PVOIDFROMMP(mp1))) return MinMaxFrame(*ws, *frame, *swp);
      return 0;
    case WM_PAINT:
      Paint(*ws, *frame);
      return 0;
    case WM_BUTTON1DOWN: {
      if (frame->HasStyle(WS_MINIMIZED)) {
        // An icon moves when dragged; a click that moves nothing opens its
        // system menu.
        if (!ws->Send(hwnd, WM_TRACKFRAME, MPFROMSHORT(TF_MOVE), 0) && (frame = ws->Tree().Find(hwnd)) &&
            ws->SystemMenu().open) {
          ws->SystemMenu().open(*ws, *frame);
        }
        return MRFROMSHORT(TRUE);
      }
      const POINTL pt{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
      const USHORT edges = FrameLayout(*ws).EdgesAt(*frame, pt);
      if (edges) ws->Send(hwnd, WM_TRACKFRAME, MPFROMSHORT(edges), 0);
      return MRFROMSHORT(TRUE);
    }
    case WM_BUTTON1DBLCLK:
      if (frame->HasStyle(WS_MINIMIZED)) {
        ws->Send(hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), MPFROM2SHORT(CMDSRC_OTHER, TRUE));
      }
      return MRFROMSHORT(TRUE);
    case WM_TRACKFRAME:
      return TrackFrame(*ws, hwnd, SHORT1FROMMP(mp1));
    case WM_QUERYTRACKINFO: {
      auto *ti = static_cast<TRACKINFO *>(PVOIDFROMMP(mp2));
      if (!ti) return 0;
      TRACKINFO limits;
      Tracker::Prefill(*ws, hwnd, SHORT1FROMMP(mp1), limits);
      ti->ptlMinTrackSize = limits.ptlMinTrackSize;
      ti->ptlMaxTrackSize = limits.ptlMaxTrackSize;
      return MRFROMSHORT(TRUE);
    }
    case WM_SYSCOMMAND:
      return SysCommand(*ws, hwnd, SHORT1FROMMP(mp1));
    case WM_CLOSE:
      if (Window *client = ClientOf(*frame)) return ws->Send(client->Handle(), WM_CLOSE, mp1, mp2);
      return DefaultWindowProc(hwnd, msg, mp1, mp2);
    default:
      return DefaultWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace pm
