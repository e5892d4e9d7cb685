// SPDX-License-Identifier: MIT
// What the tests that run the real zoomlet share, headless or on X11.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

// Runs the pmini at `pmini` on the profile `profile`: its exit status
// (-1 when it did not exit) and what it printed.
std::pair<int, std::string> RunPmini(const std::filesystem::path &pmini, const std::filesystem::path &profile,
                                     const std::vector<std::string> &args);

}  // namespace test_support
