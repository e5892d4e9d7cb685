// SPDX-License-Identifier: MIT
#include "core/profile/Profile.h"

#include <stdexcept>
#include <utility>

namespace pm::profile {

bool IsValidName(std::string_view name) {
  // The limit counts bytes, not characters: 4096 bytes pass and 4097 fail.
  return !name.empty() && name.size() <= kMaxNameBytes && name.find('\0') == std::string_view::npos;
}

const Bytes *Profile::Find(std::string_view app, std::string_view key) const {
  const Keys *appKeys = KeysOf(app);
  return appKeys == nullptr ? nullptr : appKeys->find(key);
}

const Keys *Profile::KeysOf(std::string_view app) const { return m_apps.find(app); }

void Profile::Set(std::string_view app, std::string_view key, Bytes data) {
  // Both checks come before m_apps is touched, so a refused call leaves no empty application
  // behind.
  if (!IsValidName(app) || !IsValidName(key)) throw std::invalid_argument("invalid profile name");
  if (data.size() > kMaxDataBytes) throw std::invalid_argument("profile entry too large");
  // Each [] adds a missing name at the end, while an existing one keeps its place and only its
  // data changes.
  m_apps[app][key] = std::move(data);
}

bool Profile::Erase(std::string_view app, std::string_view key) {
  Keys *appKeys = m_apps.find(app);
  if (appKeys == nullptr || !appKeys->erase(key)) return false;
  // appKeys points into m_apps, so it must not be used after this erase.
  if (appKeys->empty()) m_apps.erase(app);
  return true;
}

bool Profile::Erase(std::string_view app) { return m_apps.erase(app); }

}  // namespace pm::profile
