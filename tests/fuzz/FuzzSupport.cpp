// SPDX-License-Identifier: MIT
#include "FuzzSupport.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fuzz {
namespace {

// Gives file-based fuzz targets one folder per process and plain whole-file reads and writes. The
// first ScratchFolder call builds a static whose destructor deletes the folder on a normal exit.
// An abort skips that destructor, so a failed check leaves its files behind.
class Scratch {
 public:
  Scratch() {
    const char *tmp = std::getenv("TMPDIR");
    // mkdtemp overwrites the six X's in place, so the pattern must be writable and afterwards
    // holds the real path.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zoomlet-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("fuzz: cannot make a scratch folder");
      std::abort();
    }
    m_path = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  Scratch(const Scratch &) = delete;
  Scratch &operator=(const Scratch &) = delete;
  const std::string &Path() const { return m_path; }

 private:
  std::string m_path;
};

}  // namespace

const std::string &ScratchFolder() {
  static const Scratch scratch;
  return scratch.Path();
}

void WriteFile(const std::string &path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open or write leaves the stream in a failed state, so one test covers both.
  if (!out.flush()) {
    std::fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
    std::abort();
  }
}

std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace fuzz
