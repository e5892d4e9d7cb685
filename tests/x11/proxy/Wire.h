// SPDX-License-Identifier: MIT
// What the test proxy knows of the X protocol: little-endian words in a
// packet, and which request a reply answers. Little-endian clients only:
// a client that opens in the other byte order is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace x11_proxy {

using Bytes = std::vector<std::uint8_t>;

inline std::uint32_t Get(const Bytes &b, std::size_t at, int size) {
  std::uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = v << 8 | b.at(at + static_cast<std::size_t>(i));
  return v;
}
inline void Put(Bytes &b, std::size_t at, int size, std::uint32_t v) {
  for (int i = 0; i < size; ++i) b.at(at + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(v >> (8 * i));
}
inline std::size_t Pad4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

// A kind of request: a core one by its major opcode (extension empty), or an
// extension's by the extension's name and its minor opcode.
struct RequestKind {
  std::string extension;
  int opcode = 0;
};

// A request the client sent, as its reply or error finds it.
struct Request {
  std::uint16_t sequence = 0;
  std::uint8_t major = 0;
  std::uint8_t minor = 0;
  std::string extension;  // the extension that owns `major`, or empty
  std::string queried;    // a QueryExtension's name
};

inline bool Is(const Request &r, const RequestKind &kind) {
  return kind.extension.empty() ? r.extension.empty() && r.major == kind.opcode
                                : r.extension == kind.extension && r.minor == kind.opcode;
}

inline constexpr std::uint8_t kQueryExtension = 98;

}  // namespace x11_proxy
