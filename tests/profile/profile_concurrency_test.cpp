// SPDX-License-Identifier: MIT
// Writers in separate processes, as programs of one desktop are: two at once
// lose nothing, and one killed mid-write leaves the old file or the new one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/profile/ProfileStore.h"
#include "pmshl.h"
#include "pmwin.h"
#include "temp_dir.h"

namespace pm::profile {
namespace {

using test_support::ReadFile;
using test_support::TempDir;

// Runs body in a child process; the child's exit status is body's result.
template <class Body>
pid_t spawn(Body body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int status = 3;
    try {
      status = body() ? 0 : 1;
    } catch (...) {}
    ::_exit(status);
  }
  return pid;
}

int exitStatusOf(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// One anchor block, made before the writers fork, so each inherits it.
HAB Hab() {
  static const HAB hab = WinInitialize(0);
  return hab;
}

BOOL writeEntry(const std::string &app, const std::string &key, const Bytes &data) {
  return WinWriteProfileData(Hab(), app.c_str(), key.c_str(), data.data(), static_cast<USHORT>(data.size()));
}

class ProfileConcurrency : public ::testing::Test {
 protected:
  // Children inherit the variable, so they write the same profile.
  ProfileConcurrency() { ::setenv("PM_PROFILE", file.c_str(), 1); }

  TempDir dir;
  std::filesystem::path file = dir / "os2.ini";
};

TEST_F(ProfileConcurrency, TwoWritersLoseNoEntry) {
  constexpr int kWrites = 300;
  const auto writer = [](int id) {
    return [id] {
      for (int n = 0; n < kWrites; ++n)
        if (!writeEntry("Writer" + std::to_string(id), "key" + std::to_string(n),
                        Bytes{std::uint8_t(id), std::uint8_t(n)}))
          return false;
      return true;
    };
  };
  const pid_t first = spawn(writer(1));
  const pid_t second = spawn(writer(2));
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  EXPECT_EQ(exitStatusOf(first), 0);
  EXPECT_EQ(exitStatusOf(second), 0);

  const ParsedProfile parsed = ParseProfile(ReadFile(file));
  EXPECT_EQ(parsed.skippedLines, 0U);
  for (int id = 1; id <= 2; ++id) {
    const Keys *keys = parsed.profile.KeysOf("Writer" + std::to_string(id));
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->size(), std::size_t{kWrites});
    for (int n = 0; n < kWrites; ++n) {
      const Bytes *data = keys->find("key" + std::to_string(n));
      ASSERT_NE(data, nullptr) << id << " " << n;
      EXPECT_EQ(*data, (Bytes{std::uint8_t(id), std::uint8_t(n)}));
    }
  }
}

constexpr int kCrashKeys = 4;

// The n-th value written to key i. Its length varies with n, so that a file
// holding part of an old write and part of a new one cannot pass.
Bytes crashValue(int key, std::uint32_t n) {
  Bytes value(5 + n % 61, std::uint8_t(0xA5 ^ key));
  const std::uint8_t head[] = {std::uint8_t(key), std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(n >> 16),
                               std::uint8_t(n >> 24)};
  std::copy(std::begin(head), std::end(head), value.begin());
  return value;
}

// The n of a value written to key i, or nullopt when no write produced it.
std::optional<std::uint32_t> crashValueNumber(int key, const Bytes &value) {
  if (value.size() < 5) return std::nullopt;
  const std::uint32_t n =
      value[1] | std::uint32_t{value[2]} << 8 | std::uint32_t{value[3]} << 16 | std::uint32_t{value[4]} << 24;
  return value == crashValue(key, n) ? std::optional(n) : std::nullopt;
}

void sleepMicroseconds(long microseconds) {
  const timespec delay{microseconds / 1000000, (microseconds % 1000000) * 1000};
  ::nanosleep(&delay, nullptr);
}

TEST_F(ProfileConcurrency, WriterKilledAtAnyMomentLeavesAWholeFile) {
  for (int key = 0; key < kCrashKeys; ++key)
    ASSERT_TRUE(writeEntry("Crash", "k" + std::to_string(key), crashValue(key, 0)));

  for (int round = 0; round < 100; ++round) {
    // The writer says when its first write is whole; the kill comes at some
    // moment of a later one, however slow the machine is.
    int wrote[2];
    ASSERT_EQ(::pipe(wrote), 0);
    const pid_t child = spawn([start = std::uint32_t(round) * 100000, signal = wrote[1]] {
      for (std::uint32_t n = start + 1;; ++n) {
        const int key = int(n % kCrashKeys);
        if (!writeEntry("Crash", "k" + std::to_string(key), crashValue(key, n))) return false;
        if (n == start + 1 && ::write(signal, "w", 1) != 1) return false;
      }
    });
    ASSERT_GT(child, 0);
    ::close(wrote[1]);
    char ch = 0;
    ASSERT_EQ(::read(wrote[0], &ch, 1), 1) << "the writer never finished its first write in round " << round;
    ::close(wrote[0]);
    sleepMicroseconds((round * 7919) % 3000);
    ::kill(child, SIGKILL);
    ASSERT_EQ(exitStatusOf(child), 128 + SIGKILL) << "the writer stopped by itself in round " << round;

    const ParsedProfile parsed = ParseProfile(ReadFile(file));
    ASSERT_EQ(parsed.skippedLines, 0U) << "round " << round;
    const Keys *keys = parsed.profile.KeysOf("Crash");
    ASSERT_NE(keys, nullptr) << "round " << round;
    ASSERT_EQ(keys->size(), std::size_t{kCrashKeys}) << "round " << round;
    bool fromThisRound = false;
    for (int key = 0; key < kCrashKeys; ++key) {
      const Bytes *value = keys->find("k" + std::to_string(key));
      ASSERT_NE(value, nullptr) << "round " << round << " key " << key;
      const std::optional<std::uint32_t> n = crashValueNumber(key, *value);
      ASSERT_TRUE(n.has_value()) << "round " << round << " key " << key << " holds a value never written";
      EXPECT_LE(*n / 100000, std::uint32_t(round)) << "round " << round << " key " << key;
      fromThisRound = fromThisRound || (*n > 0 && *n / 100000 == std::uint32_t(round));
    }
    EXPECT_TRUE(fromThisRound) << "round " << round << ": a whole write was lost";
  }

  // The next writer clears what the killed ones left behind.
  ASSERT_TRUE(writeEntry("Crash", "after", Bytes{1}));
  for (const auto &entry : std::filesystem::directory_iterator(dir.Path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "os2.ini" || name == "os2.ini.lock") << name;
  }
}

}  // namespace
}  // namespace pm::profile
