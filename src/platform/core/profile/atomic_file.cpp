#include "core/profile/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

#include "core/profile/profile_error.h"
#include "core/profile/unique_fd.h"

namespace pm::profile {
namespace {

constexpr std::string_view kRandomPart = "XXXXXX";  // mkstemp's template

std::filesystem::path folderOf(const std::filesystem::path &target) {
  return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

// ".os2.ini.new-" for os2.ini: hidden, and bound to the one file it replaces.
std::string temporaryPrefix(const std::filesystem::path &target) {
  return "." + target.filename().string() + ".new-";
}

// A temporary file that is removed again unless it was renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::filesystem::path &target) {
    std::string name = (folderOf(target) / temporaryPrefix(target)).string();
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

  void renameTo(const std::filesystem::path &target) {
    if (::rename(path_.c_str(), target.c_str()) != 0) throw ProfileError::fromErrno(target, "cannot replace", errno);
    path_.clear();
  }

 private:
  [[noreturn]] void fail(std::string_view action) const { throw ProfileError::fromErrno(path_, action, errno); }

  UniqueFd fd_;
  std::filesystem::path path_;
};

// The rename lives in the folder: flushing the folder makes it last.
void flushFolder(const std::filesystem::path &folder) {
  UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd || ::fsync(fd.get()) != 0) throw ProfileError::fromErrno(folder, "cannot flush folder", errno);
}

bool isOurTemporary(std::string_view name, std::string_view prefix) {
  return name.size() == prefix.size() + kRandomPart.size() && name.substr(0, prefix.size()) == prefix;
}

}  // namespace

void replaceFile(const std::filesystem::path &target, std::string_view contents) {
  TemporaryFile temporary(target);
  temporary.write(contents);
  temporary.renameTo(target);
  flushFolder(folderOf(target));
}

void removeStaleTemporaries(const std::filesystem::path &target) {
  const std::string prefix = temporaryPrefix(target);
  std::error_code error;
  // Best effort: a temporary that stays behind costs disk space, not data.
  for (std::filesystem::directory_iterator it(folderOf(target), error), end; !error && it != end; it.increment(error)) {
    std::error_code typeError;
    const bool regular = it->symlink_status(typeError).type() == std::filesystem::file_type::regular;
    if (regular && isOurTemporary(it->path().filename().string(), prefix)) ::unlink(it->path().c_str());
  }
}

}  // namespace pm::profile
