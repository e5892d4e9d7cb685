// SPDX-License-Identifier: MIT
#include "display/UiScale.h"

#include <charconv>

namespace pm {

namespace {

constexpr double kHighDpi = 144.0;

// DIGITS[.DIGITS], read by hand: a floating-point from_chars would bring
// the C library's locales and libm into every program's memory.
std::optional<double> Decimal(std::string_view text) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  // ".5" is refused for want of a whole part, while "96." passes, as an empty fraction adds
  // nothing.
  if (whole.empty() || whole.size() > 9) return std::nullopt;
  double value = 0;
  for (const char c : whole) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  double unit = 1;
  for (const char c : fraction) {
    if (c < '0' || c > '9') return std::nullopt;
    unit /= 10;
    // unit is the weight of the current digit: in "96.25" the 2 adds 2 x 0.1 and the 5 adds 5 x
    // 0.01.
    value += (c - '0') * unit;
  }
  return value;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

// GDK_SCALE can only raise the scale. With 1, or with text that is no number, the dots an inch
// still decide, so GDK_SCALE=1 at 192 gives 2.
int UiScaleFor(const std::optional<std::string> &gdkScale, std::optional<double> dpi) {
  if (gdkScale) {
    int scale = 0;
    const char *end = gdkScale->data() + gdkScale->size();
    // The number must fill the whole text: "2x" stops at the x and is ignored.
    if (std::from_chars(gdkScale->data(), end, scale).ptr == end && scale >= 2) return 2;
  }
  return dpi && *dpi >= kHighDpi ? 2 : 1;
}

std::optional<double> XftDpi(std::string_view resources) {
  while (!resources.empty()) {
    const std::size_t eol = resources.find('\n');
    std::string_view line = resources.substr(0, eol);
    // Cut off before the line is examined, so that `continue` moves on to the next; the last line
    // may lack its newline.
    resources.remove_prefix(eol == std::string_view::npos ? resources.size() : eol + 1);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || Trim(line.substr(0, colon)) != "Xft.dpi") continue;
    const std::string_view value = Trim(line.substr(colon + 1));
    // A value that does not parse, or is zero, does not end the search: a later Xft.dpi line may
    // still supply one.
    if (const std::optional<double> dpi = Decimal(value); dpi && *dpi > 0) return dpi;
  }
  return std::nullopt;
}

}  // namespace pm
