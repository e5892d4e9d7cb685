#include "display/UiScale.h"

#include <charconv>

namespace pm {

namespace {

constexpr double kHighDpi = 144.0;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

int UiScaleFor(const std::optional<std::string> &gdkScale, std::optional<double> dpi) {
  if (gdkScale) {
    int scale = 0;
    const char *end = gdkScale->data() + gdkScale->size();
    if (std::from_chars(gdkScale->data(), end, scale).ptr == end && scale >= 2) return 2;
  }
  return dpi && *dpi >= kHighDpi ? 2 : 1;
}

std::optional<double> XftDpi(std::string_view resources) {
  while (!resources.empty()) {
    const std::size_t eol = resources.find('\n');
    std::string_view line = resources.substr(0, eol);
    resources.remove_prefix(eol == std::string_view::npos ? resources.size() : eol + 1);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || Trim(line.substr(0, colon)) != "Xft.dpi") continue;
    const std::string_view value = Trim(line.substr(colon + 1));
    double dpi = 0;
    const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), dpi);
    if (ec == std::errc() && ptr == value.data() + value.size() && dpi > 0) return dpi;
  }
  return std::nullopt;
}

}  // namespace pm
