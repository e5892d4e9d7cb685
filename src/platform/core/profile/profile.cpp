/*
 * Keeps profile entries in a two-level ordered map, from application to key to data. Names and
 * sizes are checked only on the way in, so lookups with an invalid name just find nothing. Setting
 * creates an application on demand, and erasing its last key removes it.
 */
#include "core/profile/profile.h"

#include <stdexcept>
#include <utility>

namespace pm::profile {

bool isValidName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxNameBytes && name.find('\0') == std::string_view::npos;
}

const Bytes *Profile::find(std::string_view app, std::string_view key) const {
  const Keys *appKeys = keys(app);
  // The pointer refers to data inside the map, so a later change to the profile can invalidate it.
  return appKeys == nullptr ? nullptr : appKeys->find(key);
}

const Keys *Profile::keys(std::string_view app) const { return apps_.find(app); }

void Profile::set(std::string_view app, std::string_view key, Bytes data) {
  if (!isValidName(app) || !isValidName(key)) throw std::invalid_argument("invalid profile name");
  // Exactly 65535 bytes are still accepted.
  if (data.size() > kMaxDataBytes) throw std::invalid_argument("profile entry too large");
  apps_[app][key] = std::move(data);
}

bool Profile::erase(std::string_view app, std::string_view key) {
  Keys *appKeys = apps_.find(app);
  if (appKeys == nullptr || !appKeys->erase(key)) return false;
  // Without this, an empty application would remain in applications() and be compared by ==.
  if (appKeys->empty()) apps_.erase(app);
  return true;
}

bool Profile::erase(std::string_view app) { return apps_.erase(app); }

}  // namespace pm::profile
