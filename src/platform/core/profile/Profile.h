// SPDX-License-Identifier: MIT
// The contents of a user profile: applications, each with its keys and their
// data, in the order they were added.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/profile/OrderedMap.h"

namespace pm::profile {

using Bytes = std::vector<std::uint8_t>;
using Keys = OrderedMap<Bytes>;

// The API counts an entry's size in 16 bits.
inline constexpr std::size_t kMaxDataBytes = 65535;
// Bounded so that every entry's line stays well under the reader's line limit.
inline constexpr std::size_t kMaxNameBytes = 4096;

// A name every caller can spell as a C string: not empty, no NUL, bounded.
bool IsValidName(std::string_view name);

class Profile {
 public:
  const Bytes *Find(std::string_view app, std::string_view key) const;
  const Keys *KeysOf(std::string_view app) const;
  const OrderedMap<Keys> &Applications() const { return m_apps; }

  // Throws std::invalid_argument for an invalid name or oversized data.
  void Set(std::string_view app, std::string_view key, Bytes data);
  // An application exists only while it has keys: its last key takes it along.
  bool Erase(std::string_view app, std::string_view key);
  bool Erase(std::string_view app);

  bool operator==(const Profile &) const = default;

 private:
  OrderedMap<Keys> m_apps;
};

}  // namespace pm::profile
