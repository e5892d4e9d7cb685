// SPDX-License-Identifier: MIT
// A script line's words, split at spaces and tabs. By hand: a string stream
// would bring the C++ library's locales into every program's memory.
#pragma once

#include <string_view>
#include <vector>

namespace pm {

inline std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

}  // namespace pm
