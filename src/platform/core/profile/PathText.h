// SPDX-License-Identifier: MIT
// Paths as the kernel takes them: strings split at '/'. The store needs
// only these few operations, and std::filesystem would bring the C++
// library's whole locale machinery into every program (half a megabyte).
#pragma once

#include <string>
#include <string_view>

namespace pm::profile {

// The folder part: "a/b" for "a/b/c", "/" for "/c", "" for "c".
std::string ParentOf(std::string_view path);
// The last part: "c" for "a/b/c".
std::string_view FileNameOf(std::string_view path);
// `folder` and `name` with one '/' between them; `name` alone when `folder` is empty.
std::string JoinPath(std::string_view folder, std::string_view name);

}  // namespace pm::profile
