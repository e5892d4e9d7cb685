// SPDX-License-Identifier: MIT
#include "drivers/x11/X11Config.h"

#include <algorithm>
#include <cctype>

#include "display/DisplayError.h"

namespace pm::x11 {

// Turns environment text into settings and display names into one spelling per server.
// FromEnvironment throws for an unset DISPLAY or a PM_X11_NOSHM other than 0 or 1, while
// ServerName hands back unchanged a name it cannot split.
X11Config X11Config::FromEnvironment(const EnvLookup &env) {
  X11Config config;
  const auto display = env("DISPLAY");
  if (!display) throw DisplayError("DISPLAY: not set, and the x11 display needs it");
  config.display = *display;
  if (const auto noShm = env("PM_X11_NOSHM")) {
    if (*noShm != "0" && *noShm != "1") throw DisplayError("PM_X11_NOSHM: \"" + *noShm + "\" is not 0 or 1");
    config.noShm = *noShm == "1";
  }
  config.gdkScale = env("GDK_SCALE");
  return config;
}

std::string ServerName(const std::string &display) {
  if (display.starts_with('/')) return display;  // a socket's path (launchd's)
  const std::size_t colon = display.rfind(':');
  if (colon == std::string::npos) return display;  // not [protocol/]host:number[.screen]
  std::string host = display.substr(0, colon);
  std::string number = display.substr(colon + 1);
  number = number.substr(0, number.find('.'));
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return display;
  number.erase(0, std::min(number.find_first_not_of('0'), number.size() - 1));
  // XCB's "protocol/host": the unix protocol is the local socket whatever
  // the host, and any other reaches the host's server as a bare host does.
  if (const std::size_t slash = host.find('/'); slash != std::string::npos) {
    const bool local = host.compare(0, slash, "unix") == 0;
    host = local ? std::string() : host.substr(slash + 1);
  }
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
  if (host == "unix") host.clear();
  return host + ":" + number;
}

}  // namespace pm::x11
