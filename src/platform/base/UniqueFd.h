// SPDX-License-Identifier: MIT
// Owns a POSIX file descriptor and closes it.
#pragma once

#include <unistd.h>

#include <utility>

namespace pm {

class UniqueFd {
 public:
  UniqueFd() noexcept = default;
  explicit UniqueFd(int fd) noexcept : m_fd(fd) {}
  UniqueFd(UniqueFd &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
  UniqueFd &operator=(UniqueFd &&other) noexcept {
    if (this != &other) {
      Close();
      m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd &) = delete;
  UniqueFd &operator=(const UniqueFd &) = delete;
  ~UniqueFd() { Close(); }

  int Get() const noexcept { return m_fd; }
  explicit operator bool() const noexcept { return m_fd >= 0; }
  // Hands the descriptor to whoever closes it from now on.
  int Release() noexcept { return std::exchange(m_fd, -1); }

  // Closes now and returns close's result: a write's last error may only
  // show here, so whoever writes must look at it.
  int Close() noexcept {
    if (m_fd < 0) return 0;
    return ::close(std::exchange(m_fd, -1));
  }

 private:
  int m_fd = -1;
};

}  // namespace pm
