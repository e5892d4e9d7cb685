#include "core/profile/ProfileStore.h"

#include <optional>
#include <string>
#include <string_view>

#include "core/profile/AtomicFile.h"
#include "core/profile/FileAccess.h"
#include "core/profile/FileLock.h"
#include "core/profile/PathText.h"
#include "core/profile/ProfileError.h"

namespace pm::profile {
namespace {

ParsedProfile readProfile(const std::string &path) {
  std::optional<FileText> file = ReadRegularFile(path, kMaxFileBytes);
  if (!file) return {};
  std::string_view text = file->text;
  // A line cut at the limit could pass for a shorter entry: drop it.
  if (file->truncated) text = text.substr(0, text.rfind('\n') + 1);
  return ParseProfile(text);
}

std::string LockPathOf(const std::string &target) { return target + ".lock"; }

}  // namespace

ParsedProfile ProfileStore::Read() const { return readProfile(m_path); }

bool ProfileStore::Update(const std::function<bool(Profile &)> &change) {
  const std::string target = ResolveWriteTarget(m_path);
  if (const std::string folder = ParentOf(target); !folder.empty()) CreateFolders(folder);
  const FileLock lock(LockPathOf(target));
  RemoveStaleTemporaries(target);

  Profile profile = readProfile(target).profile;
  if (!change(profile)) return false;
  const std::string text = FormatProfile(profile);
  if (text.size() > kMaxFileBytes) throw ProfileError(m_path, "profile would grow past " + std::to_string(kMaxFileBytes >> 20) + " MiB");
  ReplaceFile(target, text);
  return true;
}

}  // namespace pm::profile
