// SPDX-License-Identifier: MIT
// The settings record in the user profile.
#include "settings.h"

AppState app;

VOID LoadSettings() {
  USHORT cb = sizeof app.pos;
  WinQueryProfileData(app.hab, SZ_APPNAME, SZ_POSITIONKEY, &app.pos, &cb);
  RepairPositionRecord(&app.pos);
}

VOID SaveSettings() { WinWriteProfileData(app.hab, SZ_APPNAME, SZ_POSITIONKEY, &app.pos, sizeof app.pos); }

BOOL RepairPositionRecord(PositionRecord *ppos) {
  const PositionRecord defaults;
  const PositionRecord stored = *ppos;

  if (ppos->fMinimized > 1) ppos->fMinimized = defaults.fMinimized;
  if (ppos->fCrosshatch > 1) ppos->fCrosshatch = defaults.fCrosshatch;
  if (ppos->sMagnification < MAGNIFICATION_MIN || ppos->sMagnification > MAGNIFICATION_MAX)
    ppos->sMagnification = defaults.sMagnification;
  // The source bound depends on the factor, so it is checked against the
  // factor that will be in force.
  const SHORT cSourceMax = static_cast<SHORT>(NOMINAL_MAX / ppos->sMagnification);
  if (ppos->cxSource < 1 || ppos->cxSource > cSourceMax) ppos->cxSource = defaults.cxSource;
  if (ppos->cySource < 1 || ppos->cySource > cSourceMax) ppos->cySource = defaults.cySource;

  return ppos->fMinimized != stored.fMinimized || ppos->fCrosshatch != stored.fCrosshatch ||
         ppos->sMagnification != stored.sMagnification || ppos->cxSource != stored.cxSource ||
         ppos->cySource != stored.cySource;
}
