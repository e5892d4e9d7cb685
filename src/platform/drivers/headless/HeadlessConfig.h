// SPDX-License-Identifier: MIT
// The headless desktop's settings, read from the environment:
//
//   PM_HEADLESS_SCREEN     WIDTHxHEIGHT, each side 1 to 16384 (default 1024x768)
//   PM_HEADLESS_WALLPAPER  a PNG file, tiled from the screen's upper-left
//                          corner (default: the built-in test pattern)
//   PM_HEADLESS_INPUT      the input script (default: none, the session just closes)
//   PM_HEADLESS_SHOTS      folder for relative screenshot names (default: .)
//   PM_HEADLESS_STRUTS     LEFT,RIGHT,TOP,BOTTOM: the strips panels reserve
//                          along the screen's edges, in pixels, as a panel's
//                          _NET_WM_STRUT gives them (default 0,0,0,0)
//   GDK_SCALE              2: the shell's own windows at twice the size (UiScale.h)
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "display/Environment.h"
#include "os2def.h"

namespace pm {

inline constexpr LONG kMaxScreenSide = 16384;

struct HeadlessConfig {
  LONG width = 1024;
  LONG height = 768;
  std::string wallpaper;  // empty: the built-in pattern
  std::string input;      // empty: no script
  std::string shots = ".";
  int uiScale = 1;
  RECTL workArea{0, 0, 0, 0};  // the screen less the struts; empty: the whole screen

  // Throws DisplayError naming the setting that cannot be used. The
  // wallpaper and the script are opened later, by the driver.
  static HeadlessConfig FromEnvironment(const EnvLookup &env);
};

// "WIDTHxHEIGHT" in decimal; nullopt for anything else.
std::optional<std::pair<LONG, LONG>> ParseScreenSize(std::string_view text);

// "LEFT,RIGHT,TOP,BOTTOM" in decimal, on a WIDTH x HEIGHT screen: the work
// area they leave, in the platform's coordinates; nullopt for anything
// else, or for struts that leave no room.
std::optional<RECTL> ParseStruts(std::string_view text, LONG width, LONG height);

}  // namespace pm
