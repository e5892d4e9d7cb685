// SPDX-License-Identifier: MIT
// The sizing rules that tie the client, the frame and the magnified block
// together. They work on the globals in `app` and call nothing.
//
// Every size is a 16-bit pixel count with two's-complement arithmetic:
// sums and products keep their low 16 bits, as the stored record and the
// window system's SWP fields do.
#pragma once

#include "settings.h"

struct FrameSize {
  SHORT cx;
  SHORT cy;
};

// Derives the nominal, client and border sizes from the record at start-up.
VOID ComputeStartGeometry(SHORT cxSizeBorder, SHORT cySizeBorder);
// The frame that holds the current client inside the sizing border.
FrameSize FrameExtent();
// Takes a frame's place and size after a move or resize into the record;
// TRUE when the source size or the position changed.
BOOL RecordTrackedFrame(SHORT x, SHORT y, SHORT cx, SHORT cy);
VOID RememberNominalSize();
// `sMagnification` is 3 to 20; the source size is derived from the nominal
// size, rounded up, so stepping through factors and back returns to it.
VOID SetMagnification(SHORT sMagnification);
// Gives the new flag.
USHORT ToggleCrosshatch();
// Holds a resize, already prepared by the frame, to whole enlarged pixels
// and a square minimum client.
VOID AdjustTrackInfo(PTRACKINFO pti);
