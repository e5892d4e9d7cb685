// A map from names to values that iterates in the order names were first
// added. Lookups are hashed: a damaged profile of millions of lines must not
// take quadratic time to read.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pm::profile {

template <class Value>
class OrderedMap {
 public:
  using Item = std::pair<std::string, Value>;

  const Value *find(std::string_view name) const {
    const auto it = index_.find(name);
    return it == index_.end() ? nullptr : &items_[it->second].second;
  }
  Value *find(std::string_view name) {
    const auto it = index_.find(name);
    return it == index_.end() ? nullptr : &items_[it->second].second;
  }

  // The value of name; a new name gets a default value at the end.
  Value &operator[](std::string_view name) {
    if (Value *value = find(name)) return *value;
    index_.emplace(std::string(name), items_.size());
    return items_.emplace_back(std::string(name), Value{}).second;
  }

  bool erase(std::string_view name) {
    const auto it = index_.find(name);
    if (it == index_.end()) return false;
    const std::size_t position = it->second;
    index_.erase(it);
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(position));
    for (std::size_t i = position; i < items_.size(); ++i) index_.find(items_[i].first)->second = i;
    return true;
  }

  auto begin() const { return items_.cbegin(); }
  auto end() const { return items_.cend(); }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }

  bool operator==(const OrderedMap &other) const { return items_ == other.items_; }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  std::vector<Item> items_;
  std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> index_;
};

}  // namespace pm::profile
