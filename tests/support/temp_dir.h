// SPDX-License-Identifier: MIT
// A private folder for one test, removed with everything in it at the end,
// and small file helpers. The tests of an executable run as parallel
// processes, so each test makes a folder of its own.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace test_support {

class TempDir {
 public:
  // The folder is made in the system's temporary folder as "PREFIX-XXXXXX";
  // when the environment has `keepVariable`, it is left there at the end, to
  // look at after a failure.
  explicit TempDir(std::string_view prefix = "zoomlet-test", const char *keepVariable = nullptr)
      : m_keep(keepVariable != nullptr && std::getenv(keepVariable) != nullptr) {
    std::string name = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + name);
    m_path = name;
  }
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  ~TempDir() {
    if (m_keep) return;
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }

  const std::filesystem::path &Path() const { return m_path; }
  std::filesystem::path operator/(const std::filesystem::path &name) const { return m_path / name; }

 private:
  bool m_keep;
  std::filesystem::path m_path;
};

inline void WriteFile(const std::filesystem::path &path, std::string_view contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

inline std::string ReadFile(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Permission bits, of the entry itself (a link is not followed).
inline unsigned ModeOf(const std::filesystem::path &path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) throw std::runtime_error("cannot stat " + path.string());
  return status.st_mode & 07777U;
}

}  // namespace test_support
