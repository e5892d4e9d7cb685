// SPDX-License-Identifier: MIT
#include "drivers/headless/HeadlessConfig.h"

#include <sys/stat.h>

#include <array>
#include <charconv>
#include <string>
#include <system_error>

#include "display/DisplayError.h"
#include "display/UiScale.h"

namespace pm {

namespace {

std::optional<LONG> ParseSide(std::string_view text) {
  // from_chars accepts a minus sign for signed types, so the first character is required to be a
  // digit.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  LONG value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Fails both for a number too large for a LONG and for one that does not fill the text, such as
  // "768 ".
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

// Splits at the first x, so "800x600x2" leaves "600x2" as the height, which ParseSide refuses. A
// side of 0 passes here; FromEnvironment checks the range.
std::optional<std::pair<LONG, LONG>> ParseScreenSize(std::string_view text) {
  const auto x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const auto width = ParseSide(text.substr(0, x));
  const auto height = ParseSide(text.substr(x + 1));
  if (!width || !height) return std::nullopt;
  return std::pair{*width, *height};
}

std::optional<RECTL> ParseStruts(std::string_view text, LONG width, LONG height) {
  std::array<LONG, 4> side{};  // left, right, top, bottom
  for (std::size_t i = 0; i < side.size(); ++i) {
    const auto comma = text.find(',');
    // The first three numbers must be followed by a comma and the last must not, so three numbers
    // and five both fail.
    if ((comma == std::string_view::npos) != (i == side.size() - 1)) return std::nullopt;
    const auto value = ParseSide(text.substr(0, comma));
    if (!value) return std::nullopt;
    side[i] = *value;
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
  }
  const auto [left, right, top, bottom] = side;
  // Each against the side first, so that the sums cannot overflow.
  if (left >= width || right >= width - left || top >= height || bottom >= height - top) return std::nullopt;
  // The rectangle counts y upwards from the bottom edge, so the top strut comes off the height. On
  // 1024x768, "0,0,24,40" gives yBottom 40 and yTop 744.
  return RECTL{left, bottom, width - right, height - top};
}

// A setting the lookup reports as unset keeps the member's default; the first unusable one ends
// the reading with a throw.
HeadlessConfig HeadlessConfig::FromEnvironment(const EnvLookup &env) {
  HeadlessConfig config;
  if (const auto screen = env("PM_HEADLESS_SCREEN")) {
    const auto size = ParseScreenSize(*screen);
    if (!size) throw DisplayError("PM_HEADLESS_SCREEN: \"" + *screen + "\" is not WIDTHxHEIGHT");
    const auto [w, h] = *size;
    if (w < 1 || h < 1 || w > kMaxScreenSide || h > kMaxScreenSide) {
      throw DisplayError("PM_HEADLESS_SCREEN: \"" + *screen + "\" is not WIDTHxHEIGHT with sides from 1 to " +
                         std::to_string(kMaxScreenSide));
    }
    // Stored before the struts are read below, since they are measured against this size.
    config.width = w;
    config.height = h;
  }
  if (const auto wallpaper = env("PM_HEADLESS_WALLPAPER")) config.wallpaper = *wallpaper;
  if (const auto input = env("PM_HEADLESS_INPUT")) config.input = *input;
  if (const auto shots = env("PM_HEADLESS_SHOTS")) {
    struct stat status {};
    // stat follows links, so a link to a folder is accepted. Checking here reports a bad folder at
    // the start, not at the first screenshot.
    if (::stat(shots->c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
      throw DisplayError("PM_HEADLESS_SHOTS: \"" + *shots + "\" is not a folder");
    }
    config.shots = *shots;
  }
  if (const auto struts = env("PM_HEADLESS_STRUTS")) {
    const auto area = ParseStruts(*struts, config.width, config.height);
    if (!area) {
      throw DisplayError("PM_HEADLESS_STRUTS: \"" + *struts +
                         "\" is not LEFT,RIGHT,TOP,BOTTOM leaving some of the screen to windows");
    }
    config.workArea = *area;
  }
  // No dots an inch are passed, so only GDK_SCALE can make the scale 2.
  config.uiScale = UiScaleFor(env("GDK_SCALE"), std::nullopt);
  return config;
}

}  // namespace pm
