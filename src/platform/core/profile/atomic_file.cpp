#include "core/profile/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "core/profile/path_text.h"
#include "core/profile/profile_error.h"
#include "core/profile/unique_fd.h"

namespace pm::profile {
namespace {

constexpr std::string_view kRandomPart = "XXXXXX";  // mkstemp's template

std::string folderOf(const std::string &target) {
  std::string folder = parentOf(target);
  return folder.empty() ? "." : folder;
}

// ".os2.ini.new-" for os2.ini: hidden, and bound to the one file it replaces.
std::string temporaryPrefix(const std::string &target) {
  std::string prefix = ".";
  prefix += fileNameOf(target);
  prefix += ".new-";
  return prefix;
}

// A temporary file that is removed again unless it was renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string &target) {
    std::string name = joinPath(folderOf(target), temporaryPrefix(target));
    name += kRandomPart;
    fd_ = UniqueFd(::mkostemp(name.data(), O_CLOEXEC));
    if (!fd_) throw ProfileError::fromErrno(target, "cannot create temporary file", errno);
    path_ = std::move(name);
  }
  TemporaryFile(const TemporaryFile &) = delete;
  TemporaryFile &operator=(const TemporaryFile &) = delete;
  ~TemporaryFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }

  void write(std::string_view contents) {
    // mkstemp's mode depends on the umask; the profile is private whatever it is.
    if (::fchmod(fd_.get(), 0600) != 0) fail("cannot set mode");
    while (!contents.empty()) {
      const ssize_t count = ::write(fd_.get(), contents.data(), contents.size());
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) fail("cannot write");
      contents.remove_prefix(static_cast<std::size_t>(count));
    }
    if (::fsync(fd_.get()) != 0) fail("cannot flush");
    if (fd_.close() != 0) fail("cannot write");
  }

  void renameTo(const std::string &target) {
    if (::rename(path_.c_str(), target.c_str()) != 0) throw ProfileError::fromErrno(target, "cannot replace", errno);
    path_.clear();
  }

 private:
  [[noreturn]] void fail(std::string_view action) const { throw ProfileError::fromErrno(path_, action, errno); }

  UniqueFd fd_;
  std::string path_;
};

// The rename lives in the folder: flushing the folder makes it last.
void flushFolder(const std::string &folder) {
  UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd || ::fsync(fd.get()) != 0) throw ProfileError::fromErrno(folder, "cannot flush folder", errno);
}

bool isOurTemporary(std::string_view name, std::string_view prefix) {
  return name.size() == prefix.size() + kRandomPart.size() && name.substr(0, prefix.size()) == prefix;
}

}  // namespace

void replaceFile(const std::string &target, std::string_view contents) {
  TemporaryFile temporary(target);
  temporary.write(contents);
  temporary.renameTo(target);
  flushFolder(folderOf(target));
}

void removeStaleTemporaries(const std::string &target) {
  const std::string prefix = temporaryPrefix(target);
  // Best effort: a temporary that stays behind costs disk space, not data.
  struct FolderCloser {
    void operator()(DIR *folder) const { ::closedir(folder); }
  };
  const std::unique_ptr<DIR, FolderCloser> folder(::opendir(folderOf(target).c_str()));
  if (!folder) return;
  const int fd = ::dirfd(folder.get());
  while (const dirent *entry = ::readdir(folder.get())) {
    if (!isOurTemporary(entry->d_name, prefix)) continue;
    struct stat status {};
    if (::fstatat(fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode)) {
      ::unlinkat(fd, entry->d_name, 0);
    }
  }
}

}  // namespace pm::profile
