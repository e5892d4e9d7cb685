// SPDX-License-Identifier: MIT
// The screen as a source other than the X server shows it: what the x11
// driver asks of the ScreenCast plugin (libpm-portal), which it loads only on
// a rootless XWayland. A table of C functions, so that nothing of either
// side's C++ library crosses between them.
//
// Coordinates are X's: the root's, from its top-left. Pixels are the
// runtime's, 0x00RRGGBB, the top row first.
#pragma once

#include <stddef.h>
#include <stdint.h>

extern "C" {

#define PM_SCREEN_SOURCE_VERSION 1u
#define PM_SCREEN_SOURCE_ENTRY "pm_screen_source"

typedef struct PmScreenSource PmScreenSource;

typedef enum PmSourceState {
  PM_SOURCE_ASKING = 0,     // the desktop is asked (a dialog may be up)
  PM_SOURCE_STREAMING = 1,  // pixels and the pointer come from the source
  PM_SOURCE_REFUSED = 2,    // the user said no (or stopped the sharing): for this start
  PM_SOURCE_ABSENT = 3,     // no ScreenCast portal that gives the pointer as metadata
  PM_SOURCE_FAILED = 4,     // the portal or the stream failed
} PmSourceState;

// What a dispatch found, as bits.
#define PM_SOURCE_PIXELS 1u   // a new frame came
#define PM_SOURCE_POINTER 2u  // the pointer moved
#define PM_SOURCE_STATE 4u    // the state changed

typedef struct PmScreenSourceApi {
  uint32_t version;
  // Starts asking; never waits for the desktop. Null when out of memory.
  PmScreenSource *(*open)(int32_t rootWidth, int32_t rootHeight);
  void (*close)(PmScreenSource *source);
  // Readable when dispatch has work; at rest nothing comes on it.
  int (*fd)(const PmScreenSource *source);
  uint32_t (*dispatch)(PmScreenSource *source);
  PmSourceState (*state)(const PmScreenSource *source);
  // What went wrong or what to do, for one line on stderr; never null.
  const char *(*problem)(const PmScreenSource *source);
  // 1 and the pointer's place when the source knows it, else 0.
  int (*pointer)(const PmScreenSource *source, int32_t *x, int32_t *y);
  // The block at (x, y), width by height, into `out` (width * height
  // pixels); what no monitor shows is black.
  void (*read)(PmScreenSource *source, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t *out);
} PmScreenSourceApi;

// The plugin's one entry, PM_SCREEN_SOURCE_ENTRY.
typedef const PmScreenSourceApi *(*PmScreenSourceEntry)(void);

}  // extern "C"
