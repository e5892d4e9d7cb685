// SPDX-License-Identifier: MIT
// On a plain X server Zoomlet reads the root and needs no ScreenCast: its
// plugin lies beside libpm, but the start maps neither it nor PipeWire nor
// sd-bus, so the start's time and memory on X stay as they were.
#include <filesystem>
#include <fstream>
#include <string>

#include "zoomlet_x11.h"

namespace x11_test {
namespace {

TEST(PortalOnX, ABareXStartLoadsNeitherThePluginNorItsLibraries) {
  ASSERT_TRUE(std::filesystem::exists(PORTAL_PLUGIN)) << "no plugin beside libpm: the test would prove nothing";
  Probe probe;
  ZoomletSession session;
  session.Start("bare");
  ASSERT_TRUE(WaitForWindow(probe, "Zoomlet")) << session.Errors("bare");
  std::ifstream maps("/proc/" + std::to_string(session.Pid("bare")) + "/maps");
  const std::string mapped{std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>()};
  ASSERT_NE(mapped.find("libpm.so"), std::string::npos) << mapped;
  for (const char *library : {"libpm-portal", "libpipewire", "libsystemd"}) {
    EXPECT_EQ(mapped.find(library), std::string::npos) << library << " is mapped";
  }
  EXPECT_EQ(session.Errors("bare").find("XWayland"), std::string::npos) << session.Errors("bare");
  session.Kill("bare");
}

}  // namespace
}  // namespace x11_test
