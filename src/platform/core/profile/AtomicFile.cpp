// SPDX-License-Identifier: MIT
#include "core/profile/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "base/UniqueFd.h"
#include "core/profile/PathText.h"
#include "core/profile/ProfileError.h"

namespace pm::profile {
namespace {

constexpr std::string_view kRandomPart = "XXXXXX";  // mkstemp's template

std::string FolderOf(const std::string &target) {
  std::string folder = ParentOf(target);
  return folder.empty() ? "." : folder;
}

// ".os2.ini.new-" for os2.ini: hidden, and bound to the one file it replaces.
std::string TemporaryPrefix(const std::string &target) {
  std::string prefix = ".";
  prefix += FileNameOf(target);
  prefix += ".new-";
  return prefix;
}

// A temporary file that is removed again unless it was renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string &target) {
    std::string name = JoinPath(FolderOf(target), TemporaryPrefix(target));
    name += kRandomPart;
    m_fd = UniqueFd(::mkostemp(name.data(), O_CLOEXEC));
    if (!m_fd) throw ProfileError::FromErrno(target, "cannot create temporary file", errno);
    m_path = std::move(name);
  }
  TemporaryFile(const TemporaryFile &) = delete;
  TemporaryFile &operator=(const TemporaryFile &) = delete;
  ~TemporaryFile() {
    if (!m_path.empty()) ::unlink(m_path.c_str());
  }

  void Write(std::string_view contents) {
    // mkstemp's mode depends on the umask; the profile is private whatever it is.
    if (::fchmod(m_fd.Get(), 0600) != 0) fail("cannot set mode");
    while (!contents.empty()) {
      const ssize_t count = ::write(m_fd.Get(), contents.data(), contents.size());
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) fail("cannot write");
      contents.remove_prefix(static_cast<std::size_t>(count));
    }
    if (::fsync(m_fd.Get()) != 0) fail("cannot flush");
    if (m_fd.Close() != 0) fail("cannot write");
  }

  void RenameTo(const std::string &target) {
    if (::rename(m_path.c_str(), target.c_str()) != 0) throw ProfileError::FromErrno(target, "cannot replace", errno);
    m_path.clear();
  }

 private:
  [[noreturn]] void fail(std::string_view action) const { throw ProfileError::FromErrno(m_path, action, errno); }

  UniqueFd m_fd;
  std::string m_path;
};

// The rename lives in the folder: flushing the folder makes it last.
void FlushFolder(const std::string &folder) {
  UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd || ::fsync(fd.Get()) != 0) throw ProfileError::FromErrno(folder, "cannot flush folder", errno);
}

bool IsOurTemporary(std::string_view name, std::string_view prefix) {
  return name.size() == prefix.size() + kRandomPart.size() && name.substr(0, prefix.size()) == prefix;
}

}  // namespace

void ReplaceFile(const std::string &target, std::string_view contents) {
  TemporaryFile temporary(target);
  temporary.Write(contents);
  temporary.RenameTo(target);
  FlushFolder(FolderOf(target));
}

void RemoveStaleTemporaries(const std::string &target) {
  const std::string prefix = TemporaryPrefix(target);
  // Best effort: a temporary that stays behind costs disk space, not data.
  struct FolderCloser {
    void operator()(DIR *folder) const { ::closedir(folder); }
  };
  const std::unique_ptr<DIR, FolderCloser> folder(::opendir(FolderOf(target).c_str()));
  if (!folder) return;
  const int fd = ::dirfd(folder.get());
  while (const dirent *entry = ::readdir(folder.get())) {
    if (!IsOurTemporary(entry->d_name, prefix)) continue;
    struct stat status {};
    if (::fstatat(fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode)) {
      ::unlinkat(fd, entry->d_name, 0);
    }
  }
}

}  // namespace pm::profile
