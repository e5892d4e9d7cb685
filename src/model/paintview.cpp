// SPDX-License-Identifier: MIT
// One paint of the magnified view, issued whole on every WM_PAINT: the
// platform clips it to the part of the client that needs painting.
#include "paintview.h"

#include "viewplan.h"

VOID PaintView(HWND hwnd) {
  POINTL ptlPointer;
  ViewPlan plan;
  HPS hps, hpsScreen;

  hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  if (app.pos.fCrosshatch != 0) GpiSetColor(hps, CLR_WHITE);
  WinQueryPointerPos(HWND_DESKTOP, &ptlPointer);
  plan = ComputeViewPlan(app, ptlPointer);
  hpsScreen = WinGetScreenPS(HWND_DESKTOP);
  GpiBitBlt(hps, hpsScreen, 4, plan.aptlBlt, ROP_SRCCOPY, BBO_IGNORE);
  for (GridLine line : plan.aGridLines) {
    GpiMove(hps, &line.ptlFrom);
    GpiLine(hps, &line.ptlTo);
  }
  WinReleasePS(hpsScreen);
  WinEndPaint(hps);
}
