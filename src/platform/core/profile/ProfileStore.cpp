// SPDX-License-Identifier: MIT
#include "core/profile/ProfileStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

#include "core/profile/AtomicFile.h"
#include "core/profile/FileAccess.h"
#include "core/profile/FileLock.h"
#include "core/profile/PathText.h"
#include "core/profile/ProfileError.h"
#include "core/profile/ProfilePath.h"

namespace pm::profile {
namespace {

struct ReadResult {
  ParsedProfile parsed;
  bool whole = true;  // false: the file went on past the limit
};

ReadResult ReadProfile(const std::string &path) {
  std::optional<FileText> file = ReadRegularFile(path, kMaxFileBytes);
  if (!file) return {};
  std::string_view text = file->text;
  // A line cut at the limit could pass for a shorter entry: drop it.
  if (file->truncated) text = text.substr(0, text.rfind('\n') + 1);
  return {ParseProfile(text), !file->truncated};
}

// A rename would replace a file the user write-protected to freeze the
// settings. Its owner's write bit is the sign, even to a superuser, whom
// access() never refuses.
void RequireWritable(const std::string &target) {
  struct stat status {};
  if (::stat(target.c_str(), &status) != 0) {
    if (errno == ENOENT) return;
    throw ProfileError::FromErrno(target, "cannot inspect", errno);
  }
  if ((status.st_mode & S_IWUSR) == 0) throw ProfileError(target, "write-protected, so not replaced");
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    throw ProfileError::FromErrno(target, "cannot write", errno);
  }
}

std::string LockPathOf(const std::string &target) { return target + ".lock"; }

}  // namespace

ParsedProfile ProfileStore::Read() const { return ReadProfile(m_path).parsed; }

bool ProfileStore::Update(const std::function<bool(Profile &)> &change) {
  const std::string target = ResolveWriteTarget(m_path);
  RequireOwnHome(target);
  if (const std::string folder = ParentOf(target); !folder.empty()) CreateFolders(folder);
  const FileLock lock(LockPathOf(target));
  RemoveStaleTemporaries(target);

  ReadResult current = ReadProfile(target);
  // Written back, only what was read would stay: every entry past the limit
  // would be gone.
  if (!current.whole)
    throw ProfileError(m_path, "larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB, so not rewritten");
  Profile &profile = current.parsed.profile;
  if (!change(profile)) return false;
  RequireWritable(target);
  const std::string text = FormatProfile(profile);
  if (text.size() > kMaxFileBytes)
    throw ProfileError(m_path, "profile would grow past " + std::to_string(kMaxFileBytes >> 20) + " MiB");
  ReplaceFile(target, text);
  return true;
}

}  // namespace pm::profile
