// SPDX-License-Identifier: MIT
// Display names to the server they reach, for the one-instance lock.
#include <gtest/gtest.h>

#include "drivers/x11/X11Config.h"

namespace pm::x11 {
namespace {

TEST(X11ServerName, EverySpellingOfAServerGivesOneName) {
  struct Case {
    const char *display, *server;
  };
  const Case cases[] = {
      {":0", ":0"},
      {":0.0", ":0"},
      {":0.1", ":0"},
      {"unix:0", ":0"},
      {"unix:12.3", ":12"},
      {":0454", ":454"},
      {":0454.0", ":454"},
      {":00", ":0"},
      {"unix/:454", ":454"},
      {"unix/anyhost:454.1", ":454"},
      {"tcp/Host.Example:01", "host.example:1"},
      {"inet6/[::1]:0", "[::1]:0"},
      {"localhost:10.0", "localhost:10"},
      {"host.example:1", "host.example:1"},
      {"HOST.example:1", "host.example:1"},
      {"[::1]:0", "[::1]:0"},
      // Not host:number[.screen]: kept as they are.
      {"/tmp/launch-x/org.xquartz:0x", "/tmp/launch-x/org.xquartz:0x"},
      {"nocolon", "nocolon"},
      {"host:", "host:"},
  };
  for (const Case &c : cases) EXPECT_EQ(ServerName(c.display), c.server) << c.display;
}

}  // namespace
}  // namespace pm::x11
