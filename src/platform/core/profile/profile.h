// The contents of a user profile: applications, each with its keys and their
// data, in the order they were added.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/profile/ordered_map.h"

namespace pm::profile {

using Bytes = std::vector<std::uint8_t>;
using Keys = OrderedMap<Bytes>;

// The API counts an entry's size in 16 bits.
inline constexpr std::size_t kMaxDataBytes = 65535;
// Bounded so that every entry's line stays well under the reader's line limit.
inline constexpr std::size_t kMaxNameBytes = 4096;

// A name every caller can spell as a C string: not empty, no NUL, bounded.
bool isValidName(std::string_view name);

class Profile {
 public:
  const Bytes *find(std::string_view app, std::string_view key) const;
  const Keys *keys(std::string_view app) const;
  const OrderedMap<Keys> &applications() const { return apps_; }

  // Throws std::invalid_argument for an invalid name or oversized data.
  void set(std::string_view app, std::string_view key, Bytes data);
  // An application exists only while it has keys: its last key takes it along.
  bool erase(std::string_view app, std::string_view key);
  bool erase(std::string_view app);

  bool operator==(const Profile &) const = default;

 private:
  OrderedMap<Keys> apps_;
};

}  // namespace pm::profile
