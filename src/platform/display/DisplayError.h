// SPDX-License-Identifier: MIT
// The one error a display driver raises while starting: a setting it cannot
// use or a display it cannot open. The message is one line naming the
// setting; the runtime prints it and exits.
#pragma once

#include <stdexcept>

namespace pm {

class DisplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace pm
