// SPDX-License-Identifier: MIT
// What the store asks of the file system before it reads or replaces the
// profile: bounded reads, where a write must land, and missing folders.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace pm::profile {

struct FileText {
  std::string text;
  bool truncated = false;  // the file went on past the limit
};

// Reads at most limit bytes of a regular file; nullopt when there is no file.
// Throws ProfileError for a directory, a dangling symbolic link, a file that
// is not regular, or any other failure.
std::optional<FileText> ReadRegularFile(const std::string &path, std::size_t limit);

// The file a write must replace: path itself, or the file a symbolic link at
// path points to, so that the link survives. A link in a shared sticky
// folder (such as /tmp) is followed only when it belongs to the user or to
// the folder's owner. Throws ProfileError as above.
std::string ResolveWriteTarget(const std::string &path);

// Creates the missing folders of path, each private to the user (0700).
void CreateFolders(const std::string &folder);

}  // namespace pm::profile
