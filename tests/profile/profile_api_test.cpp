// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/profile/ProfileText.h"
#include "lock_holder.h"
#include "pmshl.h"
#include "pmwin.h"
#include "temp_dir.h"

namespace {

using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;
using Data = std::vector<unsigned char>;

// The profile calls belong to a program of the window system: one anchor
// block for the test process.
HAB Hab() {
  // Made at the first call and then shared, so every test in the process passes the same handle.
  static const HAB hab = WinInitialize(0);
  return hab;
}
// Fills buffers before a query, so that a byte the call wrote without leave can be seen.
constexpr unsigned char kUntouched = 0xEE;

// Points PM_PROFILE at a file of the test's own folder.
class ProfileApi : public ::testing::Test {
 protected:
  ProfileApi() {
    // Copied into a string, because the pointer from getenv may not outlive the setenv that
    // follows. The members are initialised before this body runs, so file already has its path.
    if (const char *old = std::getenv("PM_PROFILE")) previous_ = old;
    ::setenv("PM_PROFILE", file.c_str(), 1);
  }
  ~ProfileApi() override {
    // An unset variable is told apart from an empty one, so the environment is left just as it was
    // found.
    if (previous_) ::setenv("PM_PROFILE", previous_->c_str(), 1);
    else ::unsetenv("PM_PROFILE");
  }

  static BOOL write(PCSZ app, PCSZ key, const Data &data) {
    // An empty entry still needs a buffer: a null one deletes the key.
    const unsigned char *buffer = data.empty() ? &kUntouched : data.data();
    // The count is a USHORT, so 65535 bytes is the most a test can pass; 65536 would wrap to 0 and
    // write an empty entry.
    return WinWriteProfileData(Hab(), app, key, buffer, static_cast<USHORT>(data.size()));
  }

  // The whole entry, or nullopt when the query fails.
  static std::optional<Data> query(PCSZ app, PCSZ key) {
    // The largest count a USHORT can hold, so no entry is cut short by the buffer.
    Data buffer(65535);
    USHORT size = static_cast<USHORT>(buffer.size());
    if (!WinQueryProfileData(Hab(), app, key, buffer.data(), &size)) {
      // A failed query must also set the count to zero, which is checked here for every test that
      // uses this helper.
      EXPECT_EQ(size, 0U);
      return std::nullopt;
    }
    buffer.resize(size);
    return buffer;
  }

  TempDir dir;
  // The fixture does not create the "pm" folder, so the first write has to. This member is built
  // from dir and must stay declared after it.
  std::filesystem::path file = dir / "pm" / "os2.ini";

 private:
  std::optional<std::string> previous_;
};

TEST_F(ProfileApi, QueryCopiesAtMostTheCapacityAndReportsTheCount) {
  const Data entry = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_TRUE(write("Zoomlet", "Position", entry));
  // The capacities are none, too few, exact and more than enough for the 8 bytes. Even a capacity
  // of 0 succeeds, with a count of 0, so a short buffer is not an error.
  for (const USHORT capacity : {USHORT{0}, USHORT{3}, USHORT{8}, USHORT{16}}) {
    std::array<unsigned char, 16> buffer;
    buffer.fill(kUntouched);
    USHORT size = capacity;
    ASSERT_TRUE(WinQueryProfileData(Hab(), "Zoomlet", "Position", buffer.data(), &size)) << capacity;
    const std::size_t copied = std::min<std::size_t>(capacity, entry.size());
    EXPECT_EQ(size, copied);
    EXPECT_EQ(Data(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(copied)),
              Data(entry.begin(), entry.begin() + static_cast<std::ptrdiff_t>(copied)));
    // With a capacity of 3, bytes 3 to 15 must still hold the fill.
    for (std::size_t i = copied; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], kUntouched) << capacity << " " << i;
  }
}

TEST_F(ProfileApi, QueryWithoutAnEntryCopiesNothing) {
  struct Missing {
    PCSZ app;
    PCSZ key;
  };
  const auto check = [](const Missing &missing) {
    std::array<unsigned char, 4> buffer;
    buffer.fill(kUntouched);
    USHORT size = 4;
    EXPECT_FALSE(WinQueryProfileData(Hab(), missing.app, missing.key, buffer.data(), &size));
    EXPECT_EQ(size, 0U);
    for (const unsigned char byte : buffer) EXPECT_EQ(byte, kUntouched);
  };
  check({"Zoomlet", "Position"});  // no profile at all
  // From here on a profile exists, so the failures below come from the names: a key the
  // application lacks, a key that only another application has, and empty names.
  ASSERT_TRUE(write("Zoomlet", "Factor", {2}));
  for (const Missing &missing :
       {Missing{"Zoomlet", "Position"}, Missing{"Other", "Factor"}, Missing{"", "Factor"}, Missing{"Zoomlet", ""}})
    check(missing);
}

TEST_F(ProfileApi, WriteReplacesTheWholeEntry) {
  ASSERT_TRUE(write("Zoomlet", "Position", {1, 2, 3, 4, 5, 6, 7, 8}));
  // Shorter than the entry it replaces, so any bytes left of the old tail would show.
  ASSERT_TRUE(write("Zoomlet", "Position", {9, 8, 7}));
  EXPECT_EQ(query("Zoomlet", "Position"), (Data{9, 8, 7}));
  ASSERT_TRUE(write("Zoomlet", "Position", {}));
  // An empty entry exists: the query succeeds with no bytes, where a deleted one would give
  // nullopt.
  EXPECT_EQ(query("Zoomlet", "Position"), Data{});
}

TEST_F(ProfileApi, LargestEntryRoundTrips) {
  Data entry(65535);
  // As 7 is odd, i * 7 takes all 256 byte values before it repeats, so the round trip covers each
  // of them.
  for (std::size_t i = 0; i < entry.size(); ++i) entry[i] = static_cast<unsigned char>(i * 7);
  ASSERT_TRUE(write("Zoomlet", "Big", entry));
  EXPECT_EQ(query("Zoomlet", "Big"), entry);
}

TEST_F(ProfileApi, NullDataDeletesTheKeyOnly) {
  ASSERT_TRUE(write("Zoomlet", "Position", {1}));
  ASSERT_TRUE(write("Zoomlet", "Factor", {2}));
  ASSERT_TRUE(WinWriteProfileData(Hab(), "Zoomlet", "Position", nullptr, 0));
  EXPECT_EQ(query("Zoomlet", "Position"), std::nullopt);
  EXPECT_EQ(query("Zoomlet", "Factor"), Data{2});
  // Deleting a key that is already gone counts as success, so callers need not look first.
  EXPECT_TRUE(WinWriteProfileData(Hab(), "Zoomlet", "Position", nullptr, 0)) << "deleting twice";
}

TEST_F(ProfileApi, NullKeyDeletesTheWholeApplication) {
  ASSERT_TRUE(write("Zoomlet", "Position", {1}));
  ASSERT_TRUE(write("Zoomlet", "Factor", {2}));
  ASSERT_TRUE(write("Other", "Position", {3}));
  const Data ignored = {4};
  // The null key decides: the data and its length are ignored, though both are given.
  ASSERT_TRUE(WinWriteProfileData(Hab(), "Zoomlet", nullptr, ignored.data(), 1));
  EXPECT_EQ(query("Zoomlet", "Position"), std::nullopt);
  EXPECT_EQ(query("Zoomlet", "Factor"), std::nullopt);
  EXPECT_EQ(query("Other", "Position"), Data{3});
}

TEST_F(ProfileApi, RejectsMissingOrEmptyNamesAndWritesNothing) {
  const Data data = {1};
  EXPECT_FALSE(WinWriteProfileData(Hab(), nullptr, "k", data.data(), 1));
  EXPECT_FALSE(WinWriteProfileData(Hab(), nullptr, nullptr, nullptr, 0));
  EXPECT_FALSE(WinWriteProfileData(Hab(), "", "k", data.data(), 1));
  EXPECT_FALSE(WinWriteProfileData(Hab(), "", nullptr, nullptr, 0));
  EXPECT_FALSE(WinWriteProfileData(Hab(), "a", "", data.data(), 1));
  // An empty key with null data is refused; it is not taken for the null key, which would delete
  // the whole application.
  EXPECT_FALSE(WinWriteProfileData(Hab(), "a", "", nullptr, 0));
  // Each refusal comes before the file is touched, so no empty profile is left behind.
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(ProfileApi, QueryWithNullArgumentsFailsCleanly) {
  ASSERT_TRUE(write("a", "k", {1}));
  unsigned char byte = kUntouched;
  for (const auto &[app, key, buffer] :
       {std::tuple<PCSZ, PCSZ, PVOID>{nullptr, "k", &byte}, std::tuple<PCSZ, PCSZ, PVOID>{"a", nullptr, &byte},
        std::tuple<PCSZ, PCSZ, PVOID>{"a", "k", nullptr}}) {
    // Set anew in each pass, since a failed query zeroes it.
    USHORT size = 1;
    EXPECT_FALSE(WinQueryProfileData(Hab(), app, key, buffer, &size));
    EXPECT_EQ(size, 0U);
  }
  EXPECT_EQ(byte, kUntouched);
  // Without a count the call has no capacity to go by, so it fails and leaves the buffer alone.
  EXPECT_FALSE(WinQueryProfileData(Hab(), "a", "k", &byte, nullptr));
  EXPECT_EQ(byte, kUntouched);
}

TEST_F(ProfileApi, AnotherAnchorBlockIsRefused) {
  const unsigned char byte = 1;
  // A handle other than the one WinInitialize gave; the null handle is refused in the same way.
  EXPECT_FALSE(WinWriteProfileData(Hab() + 1, "a", "k", &byte, 1));
  EXPECT_FALSE(WinWriteProfileData(NULLHANDLE, "a", "k", &byte, 1));
  // Stored under the right handle, so the query below would find the entry if the handle were not
  // checked.
  ASSERT_TRUE(write("a", "k", {7}));
  unsigned char buffer = 0;
  USHORT size = 1;
  EXPECT_FALSE(WinQueryProfileData(Hab() + 1, "a", "k", &buffer, &size));
  EXPECT_EQ(size, 0U);
  EXPECT_EQ(buffer, 0);
}

TEST_F(ProfileApi, UnusableProfileFailsBothCalls) {
  // Makes a folder where the profile file should be, so it can be neither read nor replaced.
  std::filesystem::create_directories(file);
  EXPECT_FALSE(write("Zoomlet", "Position", {1}));
  EXPECT_EQ(query("Zoomlet", "Position"), std::nullopt);
}

// Each way a profile cannot be written: the write fails, one line on
// standard error names the file and the reason, the first time only until a
// write succeeds again, and what was stored is still there.
struct UnwritableCase {
  const char *label;
  // Makes `file` unwritable; returns where the settings are stored then.
  std::filesystem::path (*make)(const std::filesystem::path &file);
  // Text the message must contain, next to the file's name.
  const char *reason;
};

TEST_F(ProfileApi, AFailedWriteIsToldOnceUntilAWriteSucceeds) {
  const std::vector<UnwritableCase> cases = {
      {"a write-protected file",
       [](const std::filesystem::path &f) {
         // The mode of a file does not by itself prevent a rename over it, which depends on the
         // folder's rights. The write has to respect the mode of its own accord, as the expected
         // reason says.
         std::filesystem::permissions(f, std::filesystem::perms(0444));
         return f;
       },
       "write-protected, so not replaced"},
      {"a path through a file",
       [](const std::filesystem::path &f) {
         // The path runs through a regular file as if it were a folder, so even looking it up
         // fails. The settings remain in the outer file, which is why that one is returned.
         const std::filesystem::path through = f / "os2.ini";
         ::setenv("PM_PROFILE", through.c_str(), 1);
         return f;
       },
       "cannot inspect: Not a directory"},
  };
  for (const UnwritableCase &c : cases) {
    ::setenv("PM_PROFILE", file.c_str(), 1);
    // Each case starts from a fresh file, at the path the line above has just restored.
    std::filesystem::remove(file);
    ASSERT_TRUE(write("Zoomlet", "Position", {1, 2})) << c.label;
    const std::string before = ReadFile(file);
    const std::filesystem::path stored = c.make(file);
    // Kept as a string because PM_PROFILE is pointed elsewhere below and must then return to this
    // case's path.
    const std::string named = std::getenv("PM_PROFILE");

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(write("Zoomlet", "Position", {3})) << c.label;
    EXPECT_FALSE(write("Zoomlet", "Other", {4})) << c.label;
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(told.rfind("zoomlet: pm: profile not written: ", 0), 0u) << c.label << ": " << told;
    EXPECT_NE(told.find(c.reason), std::string::npos) << c.label << ": " << told;
    EXPECT_NE(told.find(file.string()), std::string::npos) << c.label << ": " << told;
    // Two writes failed under this capture, so a single newline shows that the second kept silent.
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << c.label << ": " << told;
    EXPECT_EQ(ReadFile(stored), before) << c.label;

    // Once a write has succeeded, the next failure is told again.
    ::setenv("PM_PROFILE", (dir / "elsewhere.ini").c_str(), 1);
    // A success at another path is enough to have the next failure told, so the variable can leave
    // the unwritable file as it is.
    ASSERT_TRUE(write("Zoomlet", "Position", {5})) << c.label;
    ::setenv("PM_PROFILE", named.c_str(), 1);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(write("Zoomlet", "Position", {6})) << c.label;
    EXPECT_NE(::testing::internal::GetCapturedStderr(), "") << c.label;
    std::filesystem::permissions(file, std::filesystem::perms(0600));
  }
}

// A save rewrites its own entry and nothing else: the user's notes, lines
// it cannot read and a value on a line too long to read stay as they were.
TEST_F(ProfileApi, AWriteKeepsEveryLineItDoesNotChange) {
  // The value has 307200 hexadecimal digits, or 153600 bytes, far beyond the 65535 that a query
  // can return.
  const std::string tooLong = "Huge=" + std::string(300 * 1024, '0') + "\n";
  // The oddities are a comment, a line without an equals sign, an odd number of digits, a heading
  // without its bracket and a broken percent escape. The text also ends without a newline.
  const std::string before = "; my notes\n[Zoomlet]\nPosition=0102\nno equals here\nOdd=010\n" + tooLong +
                             "[Other\nk=01\n\n[Kept]\nk=%zz\nj=01";
  // The text is written directly, before any profile call could have created the folder.
  std::filesystem::create_directories(file.parent_path());
  WriteFile(file, before);
  ASSERT_TRUE(write("Zoomlet", "Position", {3, 4}));
  ASSERT_TRUE(write("Kept", "New", {5}));
  std::string after = before;
  // 13 is the length of "Position=0102". The new value is as long as the old, and nothing around
  // it moves.
  after.replace(after.find("Position=0102"), 13, "Position=0304");
  // The last line had no newline, so one is added before the new key; otherwise the two would run
  // together as "j=01New=05". Kept is the last section, so its new key lands at the end of the
  // file.
  EXPECT_EQ(ReadFile(file), after + "\nNew=05\n");
}

// A profile that cannot be read starts the program from its defaults: the
// user is told once, naming the file and why, until a read succeeds again.
TEST_F(ProfileApi, AProfileThatCannotBeReadIsToldOnce) {
  ASSERT_TRUE(write("Zoomlet", "Position", {1, 2}));
  // Opening a FIFO for reading normally waits until a writer comes, so a missing check for it
  // could show as a hang and not as a failed expectation.
  const struct {
    const char *label;
    void (*make)(const std::filesystem::path &file);
    const char *reason;
    // False where the obstacle is only a permission, which does not stop root.
    bool asRootToo;
  } cases[] = {
      {"a folder", [](const auto &f) { std::filesystem::create_directory(f); }, "is a directory", true},
      {"a FIFO", [](const auto &f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "is not a regular file", true},
      {"mode 0000",
       [](const auto &f) {
         WriteFile(f, "[Zoomlet]\nPosition=0102\n");
         std::filesystem::permissions(f, std::filesystem::perms::none);
       },
       "cannot open: Permission denied", false},
  };
  for (const auto &c : cases) {
    if (!c.asRootToo && ::geteuid() == 0) continue;  // root reads any file
    // Clears what the case before left at the path, be it an empty folder, a FIFO or a file.
    std::filesystem::remove(file);
    // A missing profile counts as a successful read without entries. That also ends any earlier
    // run of failures, so this case's first failure will be told.
    EXPECT_EQ(query("Zoomlet", "Position"), std::nullopt);  // read, and found empty
    c.make(file);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(query("Zoomlet", "Position"), std::nullopt) << c.label;
    EXPECT_EQ(query("Zoomlet", "Other"), std::nullopt) << c.label;
    const std::string told = ::testing::internal::GetCapturedStderr();
    // The comparison is exact, so two failed queries must yield this one line and nothing else.
    EXPECT_EQ(told, "zoomlet: pm: profile not read: " + file.string() + ": " + c.reason + "\n") << c.label;

    // Once a read has succeeded, the next failure is told again.
    std::filesystem::remove(file);
    // The query is needed, not just the removal: it is the successful read that lets the next
    // failure be told.
    EXPECT_EQ(query("Zoomlet", "Position"), std::nullopt) << c.label;
    c.make(file);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(query("Zoomlet", "Position"), std::nullopt) << c.label;
    EXPECT_NE(::testing::internal::GetCapturedStderr(), "") << c.label;
  }
}

// With every descriptor taken the profile cannot even be opened.
TEST_F(ProfileApi, AProfileThatCannotBeOpenedForWantOfDescriptorsIsTold) {
#if defined(__SANITIZE_ADDRESS__)
  // UBSan's type checks open files of their own, and without a descriptor
  // report a fault that is not there: the release build runs this test.
  GTEST_SKIP() << "the sanitizers need descriptors of their own";
#endif
  // Besides storing the entry, this makes sure the anchor block exists while descriptors are still
  // to be had.
  ASSERT_TRUE(write("Zoomlet", "Position", {1, 2}));
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  const int spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);  // the lowest free descriptor
  ASSERT_GE(spare, 0);
  ::close(spare);
  rlimit tight = limit;
  // The limit is one above the highest descriptor allowed. If 0 to 5 are taken, spare is 6 and so
  // is the limit: every number below it is in use, and the next open fails.
  tight.rlim_cur = static_cast<rlim_t>(spare);
  ::testing::internal::CaptureStderr();
  // The capture needs a file of its own, so it starts before the limit drops and is read only
  // after the limit is back.
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  // The result is kept and checked later, so that nothing but the query runs under the tight
  // limit.
  const std::optional<Data> got = query("Zoomlet", "Position");
  ::setrlimit(RLIMIT_NOFILE, &limit);
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(got, std::nullopt);
  EXPECT_EQ(told, "zoomlet: pm: profile not read: " + file.string() + ": cannot open: Too many open files\n");
  // With the old limit back the entry reads as before, so the failure was passing and cost no
  // data.
  EXPECT_EQ(query("Zoomlet", "Position"), (Data{1, 2}));
}

// A save that finds the lock held past its patience leaves the profile as it
// was, says so once, and returns: the program goes on, and saves again once
// the holder has let go.
TEST_F(ProfileApi, AHeldLockLeavesTheChangeUnwrittenAndTheNextChangeTriesAgain) {
  ASSERT_TRUE(write("Zoomlet", "Position", {1, 2}));
  const std::string before = ReadFile(file);
  // The lock is a file of its own beside the profile, named after it with ".lock" added.
  test_support::LockHolder holder(file.string() + ".lock");

  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(write("Zoomlet", "Position", {3}));
  EXPECT_FALSE(write("Zoomlet", "Position", {4}));
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(told.rfind("zoomlet: pm: profile not written: " + file.string() + ".lock: held by another process", 0), 0u)
      << told;
  // Both writes ran into the held lock, but only the first is told.
  EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
  EXPECT_EQ(ReadFile(file), before);

  ASSERT_EQ(holder.LetGo(), 0);
  // Neither 3 nor 4 was queued for later: the profile changes only with this new write, to 5.
  EXPECT_TRUE(write("Zoomlet", "Position", {5}));
  EXPECT_EQ(query("Zoomlet", "Position"), (Data{5}));
}

// Runs the profile tests below once for each name, with the same private profile file as
// ProfileApi.
class ProfileApiNames : public ProfileApi, public ::testing::WithParamInterface<std::string> {};

TEST_P(ProfileApiNames, AwkwardNamesRoundTrip) {
  const std::string &name = GetParam();
  // The second name begins with the first, so a lookup that matched only the start of a name would
  // mix up the entries.
  const std::string other = name + "2";
  ASSERT_TRUE(write(name.c_str(), name.c_str(), {1, 2}));
  ASSERT_TRUE(write(name.c_str(), other.c_str(), {3}));
  // Application and key trade names here, so the three entries stay apart only if both parts are
  // compared.
  ASSERT_TRUE(write(other.c_str(), name.c_str(), {4}));
  EXPECT_EQ(query(name.c_str(), name.c_str()), (Data{1, 2}));
  EXPECT_EQ(query(name.c_str(), other.c_str()), Data{3});
  EXPECT_EQ(query(other.c_str(), name.c_str()), Data{4});

  const std::string text = ReadFile(file);
  // No line may be skipped on reading: each name has to be written so that it cannot pass for a
  // comment, a heading or a line break.
  EXPECT_EQ(pm::profile::ParseProfile(text).skippedLines, 0U);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Newline is the only control character allowed in the file. Bytes from 0x80 up pass, so names
    // in UTF-8 may stand as they are.
    EXPECT_TRUE(c == '\n' || (byte >= 0x20 && byte != 0x7f)) << int{byte};
  }
}

// "%41" would come back as "A" if its percent sign were stored bare and then unescaped. The
// literal before "e" is split because the hexadecimal escape would otherwise take in the letter.
// No name holds a NUL, as the calls take C strings and would stop there.
INSTANTIATE_TEST_SUITE_P(Names, ProfileApiNames,
                         ::testing::Values("a]b", "[x]", "k=v", "=", "line\nbreak", "\r\n", "tab\there", ";note",
                                           "100%", "%41", " lead", "trail ", " ", "\x7f\x01\x1b[2J",
                                           "Gr\xc3\xb6\xc3\x9f"
                                           "e",
                                           "\xc2\x9b", "\xff\xfe", "a [b] = c ; d"));

}  // namespace
