// SPDX-License-Identifier: MIT
#include "core/profile/ProfileStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/profile/AtomicFile.h"
#include "core/profile/FileAccess.h"
#include "core/profile/FileLock.h"
#include "core/profile/PathText.h"
#include "core/profile/ProfileDocument.h"
#include "core/profile/ProfileError.h"
#include "core/profile/ProfilePath.h"

namespace pm::profile {
namespace {

// What is read of the file, up to the limit. A line cut at the limit could
// pass for a shorter entry: it is dropped.
FileText ReadProfileText(const std::string &path) {
  std::optional<FileText> file = ReadRegularFile(path, kMaxFileBytes);
  if (!file) return {};
  if (file->truncated) file->text.resize(file->text.rfind('\n') + 1);
  return std::move(*file);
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

ParsedProfile ProfileStore::Read() const { return ParseProfile(ReadProfileText(m_path).text); }

std::optional<Bytes> ProfileStore::Find(std::string_view app, std::string_view key) const {
  return ProfileDocument(ReadProfileText(m_path).text).Find(app, key);
}

bool ProfileStore::Update(const std::function<bool(ProfileDocument &)> &change) {
  const std::string target = ResolveWriteTarget(m_path);
  RequireOwnHome(target);
  if (const std::string folder = ParentOf(target); !folder.empty()) CreateFolders(folder);
  const FileLock lock(LockPathOf(target), target);
  RemoveStaleTemporaries(target);

  FileText current = ReadProfileText(target);
  // Written back, only what was read would stay: every entry past the limit
  // would be gone.
  if (current.truncated)
    throw ProfileError(m_path, "larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB, so not rewritten");
  ProfileDocument document(std::move(current.text));
  if (!change(document)) return false;
  RequireWritable(target);
  const std::string text = document.Render();
  if (text.size() > kMaxFileBytes)
    throw ProfileError(m_path, "profile would grow past " + std::to_string(kMaxFileBytes >> 20) + " MiB");
  ReplaceFile(target, text);
  return true;
}

}  // namespace pm::profile
