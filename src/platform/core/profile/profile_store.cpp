#include "core/profile/profile_store.h"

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

ParsedProfile readProfile(const std::string &path) {
  std::optional<FileText> file = readRegularFile(path, kMaxFileBytes);
  if (!file) return {};
  std::string_view text = file->text;
  // A line cut at the limit could pass for a shorter entry: drop it.
  if (file->truncated) text = text.substr(0, text.rfind('\n') + 1);
  return parseProfile(text);
}

std::string lockPathOf(const std::string &target) { return target + ".lock"; }

}  // namespace

ParsedProfile ProfileStore::read() const { return readProfile(path_); }

bool ProfileStore::update(const std::function<bool(Profile &)> &change) {
  const std::string target = resolveWriteTarget(path_);
  if (const std::string folder = parentOf(target); !folder.empty()) createFolders(folder);
  const FileLock lock(lockPathOf(target));
  removeStaleTemporaries(target);

  Profile profile = readProfile(target).profile;
  if (!change(profile)) return false;
  const std::string text = formatProfile(profile);
  if (text.size() > kMaxFileBytes) throw ProfileError(path_, "profile would grow past " + std::to_string(kMaxFileBytes >> 20) + " MiB");
  replaceFile(target, text);
  return true;
}

}  // namespace pm::profile
