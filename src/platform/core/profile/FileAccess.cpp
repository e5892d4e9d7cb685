// SPDX-License-Identifier: MIT
#include "core/profile/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/UniqueFd.h"
#include "core/profile/PathText.h"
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

// As the kernel's protected_symlinks rule has it, whatever the machine's
// setting: in a folder anyone may add to but only owners remove from, a link
// is followed only when it is the user's or the folder owner's, since anyone
// else could have planted it there to have the user's save replace a file of
// their choosing.
void RequireTrustedLink(const std::string &link, const struct stat &linkStatus) {
  std::string folder = ParentOf(link);
  if (folder.empty()) folder = ".";
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) throw ProfileError::FromErrno(folder, "cannot inspect", errno);
  const bool shared = (status.st_mode & S_ISVTX) != 0 && (status.st_mode & S_IWOTH) != 0;
  if (!shared || linkStatus.st_uid == ::geteuid() || linkStatus.st_uid == status.st_uid) return;
  throw ProfileError(link, "symbolic link of another user in a shared folder, so not followed");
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
  constexpr int kMaxLinks = 40;  // as the kernel's own limit
  std::string current = path;
  for (int links = 0;; ++links) {
    struct stat status {};
    if (::lstat(current.c_str(), &status) != 0) {
      if (errno == ENOENT && links == 0) return path;
      if (errno == ENOENT) throw ProfileError(path, "dangling symbolic link");
      throw ProfileError::FromErrno(current, "cannot inspect", errno);
    }
    if (!S_ISLNK(status.st_mode)) {
      RequireRegular(path, status.st_mode);
      return current;
    }
    if (links == kMaxLinks) throw ProfileError::FromErrno(path, "cannot follow symbolic link", ELOOP);
    RequireTrustedLink(current, status);
    std::string target(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1, '\0');
    const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
    if (length < 0) throw ProfileError::FromErrno(current, "cannot follow symbolic link", errno);
    if (static_cast<std::size_t>(length) == target.size())
      throw ProfileError(current, "symbolic link changed while read");
    target.resize(static_cast<std::size_t>(length));
    current = !target.empty() && target.front() == '/' ? target : JoinPath(ParentOf(current), target);
  }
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
