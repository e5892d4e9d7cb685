// SPDX-License-Identifier: MIT
#include "program_run.h"

#include <sys/wait.h>

#include <cstdio>
#include <stdexcept>

namespace test_support {

std::pair<int, std::string> RunPmini(const std::filesystem::path &pmini, const std::filesystem::path &profile,
                                     const std::vector<std::string> &args) {
  // The profile is set for this one command through its environment, leaving the test's own
  // untouched. The single quotes keep paths and arguments with spaces in one piece.
  std::string command = "PM_PROFILE='" + profile.string() + "' '" + pmini.string() + "'";
  for (const std::string &arg : args) command += " '" + arg + "'";
  command += " 2>/dev/null";
  FILE *pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run pmini");
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  const int status = pclose(pipe);
  // The status is that of the shell, so a pmini that can't be found gives 127 and not an
  // exception.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace test_support
