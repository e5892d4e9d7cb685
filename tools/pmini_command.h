// SPDX-License-Identifier: MIT
// pmini's commands on the profile at `profile`: what they print goes to out,
// failures (one line each) to err. Returns the exit status: 0 done, 1 no such
// application or key, 2 any other failure.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

int RunPmini(std::span<const std::string_view> args, const std::string &profile, std::ostream &out, std::ostream &err);
