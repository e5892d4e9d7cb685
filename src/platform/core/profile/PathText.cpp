// SPDX-License-Identifier: MIT
#include "core/profile/PathText.h"

namespace pm::profile {

// Splits and joins paths purely as text, without asking the file system, so "." and ".." are
// ordinary names.
std::string ParentOf(std::string_view path) {
  std::size_t end = path.rfind('/');
  if (end == std::string_view::npos) return {};
  while (end > 0 && path[end - 1] == '/') --end;  // "a//c" is in "a"
  // For "//c" the loop reaches 0, which means the root.
  return end == 0 ? "/" : std::string(path.substr(0, end));
}

std::string_view FileNameOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  // A path ending in '/' has an empty name.
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string joined(folder);
  if (!joined.empty() && joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

}  // namespace pm::profile
