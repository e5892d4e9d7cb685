// SPDX-License-Identifier: MIT
// The sizing rules, in 16-bit arithmetic.
#include "sizing.h"

namespace {

// Integral conversions are modular, so these keep the low 16 bits.
SHORT S16(int v) { return static_cast<SHORT>(v); }
USHORT U16(int v) { return static_cast<USHORT>(v); }

// The client for a source size at the current factor and crosshatch.
SHORT ClientFor(SHORT cSource) { return S16(S16(app.pos.sMagnification * cSource) - app.pos.fCrosshatch); }

}  // namespace

VOID ComputeStartGeometry(SHORT cxSizeBorder, SHORT cySizeBorder) {
  app.cyNominal = S16(app.pos.sMagnification * app.pos.cySource);
  app.cxNominal = S16(app.pos.sMagnification * app.pos.cxSource);
  app.cxClient = S16(app.cxNominal - app.pos.fCrosshatch);
  app.cyClient = S16(app.cyNominal - app.pos.fCrosshatch);
  app.cxBorders = S16(2 * cxSizeBorder);
  app.cyBorders = S16(2 * cySizeBorder);
}

FrameSize FrameExtent() { return {S16(app.cxBorders + app.cxClient), S16(app.cyBorders + app.cyClient)}; }

BOOL RecordTrackedFrame(SHORT x, SHORT y, SHORT cx, SHORT cy) {
  const PositionRecord before = app.pos;
  app.cyClient = S16(cy - app.cyBorders);
  app.cxClient = S16(cx - app.cxBorders);
  const USHORT usMagnification = U16(app.pos.sMagnification);
  app.pos.cxSource = S16(U16(app.cxClient + app.pos.fCrosshatch) / usMagnification);
  app.pos.cySource = S16(U16(app.cyClient + app.pos.fCrosshatch) / usMagnification);
  app.pos.x = x;
  app.pos.y = y;
  return app.pos.cxSource != before.cxSource || app.pos.cySource != before.cySource || app.pos.x != before.x ||
         app.pos.y != before.y;
}

VOID RememberNominalSize() {
  app.cxNominal = S16(app.pos.fCrosshatch + app.cxClient);
  app.cyNominal = S16(app.pos.fCrosshatch + app.cyClient);
}

VOID SetMagnification(SHORT sMagnification) {
  const SHORT m = sMagnification;
  app.pos.sMagnification = m;
  app.pos.cySource = S16(S16(m + app.cyNominal - 1) / m);
  app.pos.cxSource = S16(S16(m + app.cxNominal - 1) / m);
  app.cxClient = ClientFor(app.pos.cxSource);
  app.cyClient = ClientFor(app.pos.cySource);
}

USHORT ToggleCrosshatch() {
  app.pos.fCrosshatch = app.pos.fCrosshatch == 0 ? 1 : 0;
  app.cyClient = ClientFor(app.pos.cySource);
  app.cxClient = ClientFor(app.pos.cxSource);
  return app.pos.fCrosshatch;
}

VOID AdjustTrackInfo(PTRACKINFO pti) {
  const SHORT m = app.pos.sMagnification;
  pti->cxGrid = m;
  pti->cyGrid = m;
  const SHORT w = S16(pti->ptlMinTrackSize.x);
  // The smallest whole number of enlarged pixels strictly wider than the
  // frame's own minimum client, less the grid line.
  const SHORT t = S16(S16(S16(S16(w - app.cxBorders) + m) / m * m) - app.pos.fCrosshatch);
  pti->ptlMinTrackSize.x = S16(t + app.cxBorders);
  pti->ptlMinTrackSize.y = S16(t + app.cyBorders);
  pti->fs = U16(pti->fs | TF_GRID);
}
