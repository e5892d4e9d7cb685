// SPDX-License-Identifier: MIT
// The Xvfb servers of the x11 tests choose their own display numbers
// (xvfb.sh), so CTest cannot name them in a test's environment. It names
// the files the servers' fixtures leave them in instead: before any test
// runs, PM_TEST_DISPLAY_FILE becomes DISPLAY and PM_TEST_OTHER_DISPLAY_FILE
// becomes ZOOMLET_OTHER_DISPLAY, the variables the tests read. Linked into
// every test program that talks to a server.
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

void Adopt(const char *fileVariable, const char *variable) {
  const char *file = std::getenv(fileVariable);
  if (file == nullptr) return;
  std::string display;
  // Without the file the variable is unset, never left naming some other
  // server (the desktop the tests were started from): the test then fails.
  if (std::ifstream in(file); in >> display) setenv(variable, display.c_str(), 1);
  else unsetenv(variable);
}

const bool adopted = [] {
  Adopt("PM_TEST_DISPLAY_FILE", "DISPLAY");
  Adopt("PM_TEST_OTHER_DISPLAY_FILE", "ZOOMLET_OTHER_DISPLAY");
  return true;
}();

}  // namespace
