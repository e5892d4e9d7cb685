// SPDX-License-Identifier: MIT
// Update regions, paints, presentation spaces and the GPI calls on them.
#include "core/win/Api.h"
#include "pmgpi.h"

using pm::PsRecord;
using pm::Window;
using pm::WindowSystem;
using pm::api::Real;

namespace {

// Drawing needs a space that draws somewhere: not the screen's.
PsRecord *Drawable(WindowSystem &ws, HPS hps) {
  // An unknown handle and a screen space both come out as null, so callers need a single test.
  // Calls that may use the screen's space go to Resolve directly.
  PsRecord *rec = ws.Painting().Resolve(hps);
  return rec && rec->kind != PsRecord::Kind::Screen ? rec : nullptr;
}

// Calls f with a Window reference: once for a real window, or once per top-level window for
// HWND_DESKTOP. The desktop succeeds even with no windows on it. f must not add or remove
// top-level windows, since the list is being walked.
template <typename F>
bool ForTargets(WindowSystem &ws, HWND hwnd, F f) {
  if (hwnd == HWND_DESKTOP) {
    for (Window *top : ws.Tree().Desktop().Children()) f(*top);
    return true;
  }
  // The desktop has to be handled before this, because Real returns null for any window without a
  // parent.
  Window *w = Real(ws, hwnd);
  if (!w) return false;
  f(*w);
  return true;
}

}  // namespace

extern "C" {

PMAPI BOOL WinInvalidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren) {
  return pm::api::Call(
      "WinInvalidateRect",
      [&](WindowSystem &ws) -> BOOL {
        // The desktop stands for the whole screen: every window on it.
        const bool children = fIncludeChildren || hwnd == HWND_DESKTOP;
        return ForTargets(ws, hwnd, [&](Window &w) { ws.Painting().Invalidate(w, prcl, children); }) ? TRUE : FALSE;
      },
      hwnd, prcl, fIncludeChildren);
}

PMAPI BOOL WinValidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren) {
  return pm::api::Call(
      "WinValidateRect",
      [&](WindowSystem &ws) -> BOOL {
        // The flag is widened as in WinInvalidateRect, so validating the desktop reaches the same
        // windows that invalidating it does.
        const bool children = fIncludeChildren || hwnd == HWND_DESKTOP;
        return ForTargets(ws, hwnd, [&](Window &w) { ws.Painting().Validate(w, prcl, children); }) ? TRUE : FALSE;
      },
      hwnd, prcl, fIncludeChildren);
}

PMAPI BOOL WinQueryUpdateRect(HWND hwnd, PRECTL prcl) {
  return pm::api::Call(
      "WinQueryUpdateRect",
      [&](WindowSystem &ws) -> BOOL {
        const Window *w = Real(ws, hwnd);
        if (!w) return FALSE;
        // The bounds are written even when the region is empty, so the return value tells whether
        // anything is outstanding. A caller that wants only that answer may pass a null prcl.
        if (prcl) *prcl = w->Update().Bounds();
        return w->Update().Empty() ? FALSE : TRUE;
      },
      hwnd, prcl);
}

PMAPI HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint) {
  return pm::api::Call(
      "WinBeginPaint",
      [&](WindowSystem &ws) -> HPS {
        Window *w = Real(ws, hwnd);
        if (!w) return NULLHANDLE;
        return ws.Painting().BeginPaint(*w, hps, prclPaint);
      },
      hwnd, hps, prclPaint);
}

PMAPI BOOL WinEndPaint(HPS hps) {
  return pm::api::Call(
      "WinEndPaint", [&](WindowSystem &ws) -> BOOL { return ws.Painting().EndPaint(hps) ? TRUE : FALSE; }, hps);
}

PMAPI HPS WinGetPS(HWND hwnd) {
  return pm::api::Call(
      "WinGetPS",
      [&](WindowSystem &ws) -> HPS {
        // This test comes first because Real would turn the desktop away. The result is the same
        // kind of space that WinGetScreenPS gives.
        if (hwnd == HWND_DESKTOP) return ws.Painting().GetScreenPS();
        Window *w = Real(ws, hwnd);
        return w ? ws.Painting().GetPS(*w) : NULLHANDLE;
      },
      hwnd);
}

PMAPI HPS WinGetScreenPS(HWND hwndDesktop) {
  return pm::api::Call(
      "WinGetScreenPS",
      [&](WindowSystem &ws) -> HPS { return hwndDesktop == HWND_DESKTOP ? ws.Painting().GetScreenPS() : NULLHANDLE; },
      hwndDesktop);
}

PMAPI BOOL WinReleasePS(HPS hps) {
  return pm::api::Call(
      "WinReleasePS", [&](WindowSystem &ws) -> BOOL { return ws.Painting().ReleasePS(hps) ? TRUE : FALSE; }, hps);
}

PMAPI LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG cPoints, PPOINTL aptl, LONG lRop, ULONG flOptions) {
  return pm::api::Call(
      "GpiBitBlt",
      [&](WindowSystem &ws) -> LONG {
        PsRecord *target = Drawable(ws, hpsTarget);
        // The source is only resolved, not put through Drawable: the screen may be copied from,
        // but not drawn to.
        PsRecord *source = ws.Painting().Resolve(hpsSource);
        // A null handle result, a null point array or an option above BBO_IGNORE ends the call
        // before any pixel is touched. The count and the raster operation go on to BitBlt, whose
        // refusal also becomes GPI_ERROR.
        if (!target || !source || !aptl || flOptions > BBO_IGNORE) return GPI_ERROR;
        return ws.Painting().BitBlt(*target, *source, cPoints, aptl, lRop) ? GPI_OK : GPI_ERROR;
      },
      hpsTarget, hpsSource, cPoints, pm::TracePoints{aptl, cPoints}, lRop, flOptions);
}

PMAPI BOOL GpiSetColor(HPS hps, LONG lColor) {
  return pm::api::CallDrawing(
      "GpiSetColor",
      [&](WindowSystem &ws) -> BOOL {
        // Setting a colour changes the space's state and draws nothing, so a screen space is
        // accepted here, and in GpiMove as well.
        PsRecord *rec = ws.Painting().Resolve(hps);
        return rec && rec->ps.SetColor(lColor) ? TRUE : FALSE;
      },
      hps, lColor);
}

PMAPI BOOL GpiMove(HPS hps, PPOINTL pptl) {
  return pm::api::CallDrawing(
      "GpiMove",
      [&](WindowSystem &ws) -> BOOL {
        PsRecord *rec = ws.Painting().Resolve(hps);
        // The order matters: the record and the pointer are both known to be non-null before
        // either is dereferenced.
        return rec && pptl && rec->ps.Move(*pptl) ? TRUE : FALSE;
      },
      hps, pptl);
}

PMAPI LONG GpiLine(HPS hps, PPOINTL pptlEndPoint) {
  return pm::api::CallDrawing(
      "GpiLine",
      [&](WindowSystem &ws) -> LONG {
        // A line puts down pixels, so unlike GpiSetColor and GpiMove this call needs a drawable
        // space. Only the end point is passed; the line starts at the current position.
        PsRecord *rec = Drawable(ws, hps);
        return rec && pptlEndPoint && ws.Painting().Line(*rec, *pptlEndPoint) ? GPI_OK : GPI_ERROR;
      },
      hps, pptlEndPoint);
}

}  // extern "C"
