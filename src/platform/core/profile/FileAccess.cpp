// SPDX-License-Identifier: MIT
#include "core/profile/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <cerrno>

#include "base/UniqueFd.h"
#include "core/profile/ProfileError.h"

namespace pm::profile {
namespace {

// Checks what lies at a path before it is read, replaced or created, and reports trouble as
// ProfileError. Reading judges the opened descriptor, so the file inspected is the file read.
// Finding a write target starts with lstat, so that a link is seen as itself and then followed.
bool IsSymlink(const std::string &path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

void RequireRegular(const std::string &path, mode_t mode) {
  if (S_ISDIR(mode)) throw ProfileError(path, "is a directory");
  if (!S_ISREG(mode)) throw ProfileError(path, "is not a regular file");
}

}  // namespace

std::optional<FileText> ReadRegularFile(const std::string &path, std::size_t limit) {
  // O_NONBLOCK: a FIFO at the path must not hang the reader before fstat
  // can turn it down.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd) {
    // Saved first, because the lstat in IsSymlink may overwrite errno.
    const int error = errno;
    // open follows links, so a missing file and a dangling link both give ENOENT; only the second
    // still has an entry at path.
    if (error == ENOENT && IsSymlink(path)) throw ProfileError(path, "dangling symbolic link");
    if (error == ENOENT) return std::nullopt;
    throw ProfileError::FromErrno(path, "cannot open", error);
  }
  struct stat status {};
  if (::fstat(fd.Get(), &status) != 0) throw ProfileError::FromErrno(path, "cannot inspect", errno);
  RequireRegular(path, status.st_mode);

  FileText file;
  // The spare byte shows whether the file ends at the limit or goes on. With limit 100, a 150-byte
  // file gets 101 bytes of buffer; filling them sets truncated, and the text is cut back to 100.
  file.text.resize(std::min(limit, static_cast<std::size_t>(std::max<off_t>(status.st_size, 0))) + 1);
  std::size_t filled = 0;
  while (true) {
    if (filled == file.text.size()) {
      if (filled > limit) break;
      // Reached when the file holds more than fstat reported; the buffer doubles, but never past
      // limit + 1.
      file.text.resize(std::min(limit + 1, file.text.size() * 2));
    }
    const ssize_t count = ::read(fd.Get(), file.text.data() + filled, file.text.size() - filled);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) throw ProfileError::FromErrno(path, "cannot read", errno);
    if (count == 0) break;
    filled += static_cast<std::size_t>(count);
  }
  file.truncated = filled > limit;
  file.text.resize(std::min(filled, limit));
  return file;
}

std::string ResolveWriteTarget(const std::string &path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) {
    // A missing file is no error here: the write will create it.
    if (errno == ENOENT) return path;
    throw ProfileError::FromErrno(path, "cannot inspect", errno);
  }
  if (!S_ISLNK(status.st_mode)) {
    RequireRegular(path, status.st_mode);
    return path;
  }
  struct Freer {
    void operator()(char *p) const { std::free(p); }
  };
  const std::unique_ptr<char, Freer> resolved(::realpath(path.c_str(), nullptr));
  if (!resolved && errno == ENOENT) throw ProfileError(path, "dangling symbolic link");
  if (!resolved) throw ProfileError::FromErrno(path, "cannot follow symbolic link", errno);
  const std::string target = resolved.get();
  if (::stat(target.c_str(), &status) != 0) throw ProfileError::FromErrno(target, "cannot inspect", errno);
  RequireRegular(path, status.st_mode);
  return target;
}

void CreateFolders(const std::string &folder) {
  // Each prefix that ends a part: "a", "a/b", ... (or "/a", "/a/b", ...).
  for (std::size_t end = 0; end != std::string::npos;) {
    // Searching from end + 1 skips a leading '/', so "/a/b" gives "/a" and then "/a/b". The last
    // pass finds npos, takes the whole string and ends the loop.
    end = folder.find('/', end + 1);
    const std::string prefix = folder.substr(0, end);
    if (prefix.empty() || prefix.back() == '/') continue;  // the root, or "//"
    struct stat status {};
    if (::stat(prefix.c_str(), &status) == 0) continue;
    if (errno != ENOENT) throw ProfileError::FromErrno(prefix, "cannot inspect", errno);
    // Another process may create the folder between stat and mkdir, so EEXIST counts as success.
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
      throw ProfileError::FromErrno(prefix, "cannot create folder", errno);
  }
}

}  // namespace pm::profile
