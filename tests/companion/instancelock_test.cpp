// SPDX-License-Identifier: MIT
// The single-instance lock, across real processes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "instancelock.h"

namespace {

namespace fs = std::filesystem;

class InstanceLock : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/zoomlet-lock-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
    setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    // Every fallback inside the test's folder too, never the user's own.
    fs::create_directory(folder_ / "cache");
    setenv("XDG_CACHE_HOME", (folder_ / "cache").c_str(), 1);
    setenv("HOME", (folder_ / "home").c_str(), 1);
  }
  void TearDown() override {
    ReleaseInstanceLock();
    fs::remove_all(folder_);
  }

  // A child that takes the lock, reports through a pipe, and holds it until
  // killed. Gives its pid once it holds the lock, or -1 if it was refused.
  static pid_t HoldInChild(const char *pszDisplay) {
    int afd[2];
    EXPECT_EQ(pipe(afd), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(afd[0]);
      const char ch = AcquireInstanceLock(pszDisplay) ? 'y' : 'n';
      if (write(afd[1], &ch, 1) != 1) _exit(2);
      pause();
      _exit(0);
    }
    close(afd[1]);
    char ch = 0;
    EXPECT_EQ(read(afd[0], &ch, 1), 1);
    close(afd[0]);
    if (ch == 'y') return pid;
    Reap(pid);
    return -1;
  }
  // A child admitted by mistake is reaped, so the failure does not hang the run.
  static void ExpectRefused(const char *pszDisplay) {
    const pid_t pid = HoldInChild(pszDisplay);
    EXPECT_EQ(pid, -1) << pszDisplay;
    if (pid > 0) Reap(pid);
  }
  static void Reap(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }

  fs::path folder_;
};

TEST_F(InstanceLock, SecondInstanceOnTheSameDisplayIsRefused) {
  const pid_t first = HoldInChild("headless");
  ASSERT_GT(first, 0);
  EXPECT_FALSE(AcquireInstanceLock("headless"));
  EXPECT_EQ(HoldInChild("headless"), -1);
  Reap(first);
}

TEST_F(InstanceLock, OtherDisplaysDoNotCollide) {
  const pid_t first = HoldInChild(":0");
  ASSERT_GT(first, 0);
  // Names that an escaping without care would fold together.
  const char *apszOthers[] = {":1", "headless", "_0", "%3A0", "host/unix:0"};
  for (const char *psz : apszOthers) {
    const pid_t other = HoldInChild(psz);
    EXPECT_GT(other, 0) << psz;
    if (other > 0) Reap(other);
  }
  Reap(first);
}

TEST_F(InstanceLock, AKilledInstanceDoesNotBlock) {
  const pid_t first = HoldInChild("headless");
  ASSERT_GT(first, 0);
  Reap(first);
  EXPECT_TRUE(AcquireInstanceLock("headless"));
}

TEST_F(InstanceLock, InstancesStartedTogetherHaveExactlyOneWinner) {
  for (int round = 0; round < 20; ++round) {
    int afdGo[2], afdResult[2];
    ASSERT_EQ(pipe(afdGo), 0);
    ASSERT_EQ(pipe(afdResult), 0);
    pid_t apid[4];
    for (pid_t &pid : apid) {
      pid = fork();
      if (pid == 0) {
        close(afdGo[1]);
        char ch;
        if (read(afdGo[0], &ch, 1) != 0) _exit(3);  // all released at once when the pipe closes
        ch = AcquireInstanceLock("headless") ? 'y' : 'n';
        if (write(afdResult[1], &ch, 1) != 1) _exit(2);
        pause();  // a winner keeps holding while the others try
        _exit(0);
      }
    }
    close(afdGo[0]);
    close(afdGo[1]);
    close(afdResult[1]);
    int cWinners = 0;
    for (int i = 0; i < 4; ++i) {
      char ch = 0;
      ASSERT_EQ(read(afdResult[0], &ch, 1), 1);
      if (ch == 'y') cWinners++;
    }
    close(afdResult[0]);
    for (pid_t pid : apid) Reap(pid);
    EXPECT_EQ(cWinners, 1) << "round " << round;
  }
}

TEST_F(InstanceLock, FolderIsPrivate) {
  ASSERT_TRUE(AcquireInstanceLock("headless"));
  struct stat st;
  ASSERT_EQ(stat((folder_ / "zoomlet").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat((folder_ / "zoomlet" / "instance-headless.lock").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(InstanceLock, WithoutARuntimeFolderTheCacheFolderServes) {
  unsetenv("XDG_RUNTIME_DIR");
  setenv("XDG_CACHE_HOME", folder_.c_str(), 1);
  ASSERT_TRUE(AcquireInstanceLock("headless"));
  EXPECT_TRUE(fs::exists(folder_ / "zoomlet" / "instance-headless.lock"));
  EXPECT_EQ(HoldInChild("headless"), -1);
}

TEST_F(InstanceLock, AFolderOthersCanWriteIsNotUsed) {
  fs::create_directory(folder_ / "zoomlet");
  chmod((folder_ / "zoomlet").c_str(), 0777);
  // The lock is not taken in a folder another user could plant, but in the next.
  EXPECT_TRUE(AcquireInstanceLock("headless"));
  EXPECT_FALSE(fs::exists(folder_ / "zoomlet" / "instance-headless.lock"));
  EXPECT_TRUE(fs::exists(folder_ / "cache" / "zoomlet" / "instance-headless.lock"));
  ExpectRefused("headless");
}

// A runtime folder that is missing or not the user's private one: the lock
// is taken under the cache folder, or ~/.cache, private as ever, and holds.
struct UnusableRuntime {
  const char *label;
  void (*make)(const fs::path &folder);  // sets the environment
  const char *lockFolder;                // under the test's folder
};

TEST_F(InstanceLock, WithoutAUsableRuntimeFolderAPrivateFallbackHolds) {
  const UnusableRuntime cases[] = {
      {"missing", [](const fs::path &f) { setenv("XDG_RUNTIME_DIR", (f / "gone").c_str(), 1); }, "cache/zoomlet"},
      {"a file",
       [](const fs::path &f) {
         close(open((f / "file").c_str(), O_CREAT | O_WRONLY, 0600));
         setenv("XDG_RUNTIME_DIR", (f / "file").c_str(), 1);
       },
       "cache/zoomlet"},
      {"open to others",
       [](const fs::path &f) {
         fs::create_directory(f / "shared");
         chmod((f / "shared").c_str(), 0755);
         setenv("XDG_RUNTIME_DIR", (f / "shared").c_str(), 1);
       },
       "cache/zoomlet"},
      {"missing, and no cache folder named",
       [](const fs::path &f) {
         setenv("XDG_RUNTIME_DIR", (f / "gone").c_str(), 1);
         unsetenv("XDG_CACHE_HOME");
         fs::create_directory(f / "home");
       },
       "home/.cache/zoomlet"},
  };
  for (const UnusableRuntime &c : cases) {
    c.make(folder_);
    ASSERT_TRUE(AcquireInstanceLock("headless")) << c.label;
    const fs::path folder = folder_ / c.lockFolder;
    struct stat st;
    ASSERT_EQ(stat((folder / "instance-headless.lock").c_str(), &st), 0) << c.label;
    ASSERT_EQ(stat(folder.c_str(), &st), 0) << c.label;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << c.label;
    ExpectRefused("headless");
    ReleaseInstanceLock();
    fs::remove_all(folder);
  }
}

// The XDG rules: a named folder that does not exist yet is made, private.
TEST_F(InstanceLock, ACacheFolderNamedButMissingIsMade) {
  setenv("XDG_RUNTIME_DIR", (folder_ / "gone").c_str(), 1);
  setenv("XDG_CACHE_HOME", (folder_ / "new-cache").c_str(), 1);
  fs::create_directory(folder_ / "home");
  ASSERT_TRUE(AcquireInstanceLock("headless"));
  struct stat st;
  ASSERT_EQ(stat((folder_ / "new-cache").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(fs::exists(folder_ / "new-cache" / "zoomlet" / "instance-headless.lock"));
  EXPECT_FALSE(fs::exists(folder_ / "home" / ".cache"));
  ExpectRefused("headless");
}

TEST_F(InstanceLock, ADisplayNameTooLongForAPathIsAdmittedUnlocked) {
  // Every byte of it is written as %XX, so the name passes PATH_MAX.
  const std::string name(PATH_MAX / 2, '/');
  EXPECT_TRUE(AcquireInstanceLock(name.c_str()));
  ReleaseInstanceLock();
  EXPECT_TRUE(fs::is_empty(folder_ / "zoomlet"));
  // The longest that still makes a file name ("instance-" and ".lock" around it) is locked as usual.
  const std::string longest((NAME_MAX - 14) / 3, '/');
  EXPECT_TRUE(AcquireInstanceLock(longest.c_str()));
  EXPECT_EQ(HoldInChild(longest.c_str()), -1);
}

TEST_F(InstanceLock, TheLockIsNotInherited) {
  ASSERT_TRUE(AcquireInstanceLock("headless"));
  const pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", "ls -l /proc/self/fd | grep -c instance-headless", static_cast<char *>(nullptr));
    _exit(9);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << "grep found the lock file open in an exec'd child";
}

}  // namespace
