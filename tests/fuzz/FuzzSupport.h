// SPDX-License-Identifier: MIT
// What every fuzz target shares: a property check that stops the run with a
// message libFuzzer keeps beside the input, and a private scratch folder for
// the targets whose subject reads or writes files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

// A property that fails is a finding, like a crash.
#define FUZZ_CHECK(condition)                                                               \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (false)

namespace fuzz {

// A folder of this process's own under $TMPDIR (or /tmp), made on first use
// and removed at exit.
const std::string &ScratchFolder();

// Writes bytes to `path` whole, replacing what was there.
void WriteFile(const std::string &path, std::string_view bytes);
// The file's bytes; empty when it cannot be read.
std::string ReadFile(const std::string &path);

inline std::string_view AsText(const std::uint8_t *data, std::size_t size) {
  return {reinterpret_cast<const char *>(data), size};
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);
