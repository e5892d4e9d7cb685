#include "core/profile/profile_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

#include "core/profile/atomic_file.h"
#include "core/profile/file_access.h"
#include "core/profile/file_lock.h"
#include "core/profile/path_text.h"
#include "core/profile/profile_error.h"

namespace pm::profile {
namespace {

struct ReadProfile {
  ParsedProfile parsed;
  bool whole = true;  // false: the file went on past the limit
};

ReadProfile readProfile(const std::string &path) {
  std::optional<FileText> file = readRegularFile(path, kMaxFileBytes);
  if (!file) return {};
  std::string_view text = file->text;
  // A line cut at the limit could pass for a shorter entry: drop it.
  if (file->truncated) text = text.substr(0, text.rfind('\n') + 1);
  return {parseProfile(text), !file->truncated};
}

// A rename would replace a file the user write-protected to freeze the
// settings. Its owner's write bit is the sign, even to a superuser, whom
// access() never refuses.
void requireWritable(const std::string &target) {
  struct stat status {};
  if (::stat(target.c_str(), &status) != 0) {
    if (errno == ENOENT) return;
    throw ProfileError::fromErrno(target, "cannot inspect", errno);
  }
  if ((status.st_mode & S_IWUSR) == 0) throw ProfileError(target, "write-protected, so not replaced");
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    throw ProfileError::fromErrno(target, "cannot write", errno);
  }
}

std::string lockPathOf(const std::string &target) { return target + ".lock"; }

}  // namespace

ParsedProfile ProfileStore::read() const { return readProfile(path_).parsed; }

bool ProfileStore::update(const std::function<bool(Profile &)> &change) {
  const std::string target = resolveWriteTarget(path_);
  if (const std::string folder = parentOf(target); !folder.empty()) createFolders(folder);
  const FileLock lock(lockPathOf(target));
  removeStaleTemporaries(target);

  ReadProfile current = readProfile(target);
  // Written back, only what was read would stay: every entry past the limit
  // would be gone.
  if (!current.whole) throw ProfileError(path_, "larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB, so not rewritten");
  Profile &profile = current.parsed.profile;
  if (!change(profile)) return false;
  requireWritable(target);
  const std::string text = formatProfile(profile);
  if (text.size() > kMaxFileBytes) throw ProfileError(path_, "profile would grow past " + std::to_string(kMaxFileBytes >> 20) + " MiB");
  replaceFile(target, text);
  return true;
}

}  // namespace pm::profile
