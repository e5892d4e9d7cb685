// SPDX-License-Identifier: MIT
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
    const auto it = m_index.find(name);
    return it == m_index.end() ? nullptr : &m_items[it->second].second;
  }
  Value *find(std::string_view name) {
    const auto it = m_index.find(name);
    return it == m_index.end() ? nullptr : &m_items[it->second].second;
  }

  // The value of name; a new name gets a default value at the end.
  Value &operator[](std::string_view name) {
    if (Value *value = find(name)) return *value;
    m_index.emplace(std::string(name), m_items.size());
    return m_items.emplace_back(std::string(name), Value{}).second;
  }

  bool erase(std::string_view name) {
    const auto it = m_index.find(name);
    if (it == m_index.end()) return false;
    const std::size_t position = it->second;
    m_index.erase(it);
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(position));
    for (std::size_t i = position; i < m_items.size(); ++i) m_index.find(m_items[i].first)->second = i;
    return true;
  }

  auto begin() const { return m_items.cbegin(); }
  auto end() const { return m_items.cend(); }
  std::size_t size() const { return m_items.size(); }
  bool empty() const { return m_items.empty(); }

  bool operator==(const OrderedMap &other) const { return m_items == other.m_items; }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  std::vector<Item> m_items;
  std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> m_index;
};

}  // namespace pm::profile
