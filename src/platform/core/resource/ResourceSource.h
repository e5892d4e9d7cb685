// SPDX-License-Identifier: MIT
// Writing a resource table as C++ source, for pmrc.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "os2def.h"

namespace pm::resource {

struct ResourceInput {
  USHORT type;
  USHORT id;
  std::string origin;  // the file it came from, for the generated comment
  std::vector<std::uint8_t> bytes;
};

class ResourceSourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A type is a number from 1 to 65535 or a name such as RT_POINTER.
std::optional<USHORT> ParseResourceType(std::string_view text);
// An id is a number from 1 to 65535.
std::optional<USHORT> ParseResourceId(std::string_view text);

// Throws ResourceSourceError when two inputs share a type and id.
std::string ResourceTableSource(const std::vector<ResourceInput> &inputs);

}  // namespace pm::resource
