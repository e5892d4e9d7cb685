// SPDX-License-Identifier: MIT
#include "core/profile/ProfileStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "core/profile/ProfileError.h"
#include "lock_holder.h"
#include "temp_dir.h"

namespace pm::profile {
namespace {

using namespace std::string_literals;
using test_support::ModeOf;
using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;

// The callback reports a change each time, even when the data equals what is stored, so Update
// goes on to save. It captures its arguments by reference, which relies on Update running it
// before returning. A refused save leaves here as a ProfileError, not as false.
bool setEntry(ProfileStore &store, const std::string &app, const std::string &key, const Bytes &data) {
  return store.Update([&](ProfileDocument &profile) {
    profile.Set(app, key, data);
    return true;
  });
}

// Comparing inode numbers before and after a save tells a file that was replaced from one that was
// rewritten in place. stat follows links, so for a link this is the inode of its target.
ino_t inodeOf(const std::filesystem::path &path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) throw std::runtime_error("cannot stat " + path.string());
  return status.st_ino;
}

// The members are initialised in the order they are declared, so dir must come before file, and
// file before store. GoogleTest builds a new fixture for each test, so no profile carries over
// from one test to the next.
class ProfileStoreTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::filesystem::path file = dir / "os2.ini";
  ProfileStore store{file};
};

TEST_F(ProfileStoreTest, MissingProfileIsEmptyAndReadingCreatesNothing) {
  // The parent folder is missing as well as the file, so a read that prepared the folder or a lock
  // file would show up in the last check.
  ProfileStore nested(dir / "a" / "os2.ini");
  const ParsedProfile parsed = nested.Read();
  EXPECT_TRUE(parsed.profile.Applications().empty());
  EXPECT_EQ(parsed.skippedLines, 0U);
  EXPECT_FALSE(std::filesystem::exists(dir / "a"));
}

TEST_F(ProfileStoreTest, CreatesAPrivateFileInPrivateFolders) {
  // Neither folder exists yet, so the save has to make two levels, and both must come out closed
  // to other users, not just the innermost one.
  ProfileStore nested(dir / "a" / "b" / "os2.ini");
  ASSERT_TRUE(setEntry(nested, "Zoomlet", "Position", Bytes{1, 2}));
  EXPECT_EQ(ModeOf(dir / "a"), 0700U);
  EXPECT_EQ(ModeOf(dir / "a" / "b"), 0700U);
  EXPECT_EQ(ModeOf(dir / "a" / "b" / "os2.ini"), 0600U);
  // The lock file is named by adding ".lock" to the whole profile name, and it sits in the same
  // folder.
  EXPECT_EQ(ModeOf(dir / "a" / "b" / "os2.ini.lock"), 0600U);
  EXPECT_EQ(*nested.Read().profile.Find("Zoomlet", "Position"), (Bytes{1, 2}));
}

TEST_F(ProfileStoreTest, ReplacedFileIsPrivateEvenIfItWasNot) {
  WriteFile(file, "[A]\nk=01\n");
  // The mode is loosened explicitly, so the starting point doesn't depend on the umask. The save
  // must end at 0600 instead of carrying 0644 over from the old file.
  std::filesystem::permissions(file, std::filesystem::perms(0644));
  ASSERT_TRUE(setEntry(store, "A", "j", Bytes{2}));
  EXPECT_EQ(ModeOf(file), 0600U);
}

TEST_F(ProfileStoreTest, ReplacesTheProfileAndKeepsTheLockFile) {
  ASSERT_TRUE(setEntry(store, "A", "k", Bytes{1}));
  const ino_t profileBefore = inodeOf(file);
  const ino_t lockBefore = inodeOf(dir / "os2.ini.lock");
  ASSERT_TRUE(setEntry(store, "A", "k", Bytes{2}));
  // A new inode shows that the save puts a complete new file under the name, so a reader that has
  // the old one open keeps its old contents.
  EXPECT_NE(inodeOf(file), profileBefore);
  // The lock file must stay the same file. If a save replaced it, a process waiting on the old
  // inode and one opening the new inode could both hold "the" lock at once.
  EXPECT_EQ(inodeOf(dir / "os2.ini.lock"), lockBefore);
}

TEST_F(ProfileStoreTest, ChangeThatChangesNothingWritesNothing) {
  // Erase finds no section "A" and returns false. The callback passes that on, and Update then
  // returns false without creating a profile.
  EXPECT_FALSE(store.Update([](ProfileDocument &profile) { return profile.Erase("A"); }));
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(ProfileStoreTest, RemovesOnlyOurStaleTemporaries) {
  // Each name misses the pattern of a temporary in one way: "toolong" has seven characters where
  // six are expected, the second belongs to another profile, the third lacks the leading dot, and
  // the last is unrelated.
  const std::vector<std::string> kept = {".os2.ini.new-toolong", ".other.ini.new-Ab12Cd", "os2.ini.new-Ab12Cd",
                                         "notes.txt"};
  for (const std::string &name : kept) WriteFile(dir / name, "x");
  // This one fits the pattern: a dot, the profile's name, ".new-" and six characters. It stands
  // for a save that was cut off halfway, and the next successful save clears it away.
  WriteFile(dir / ".os2.ini.new-Ab12Cd", "[A]\nhalf=0");
  ASSERT_TRUE(setEntry(store, "A", "k", Bytes{1}));
  EXPECT_FALSE(std::filesystem::exists(dir / ".os2.ini.new-Ab12Cd"));
  for (const std::string &name : kept) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
}

TEST_F(ProfileStoreTest, FollowsASymlinkToAnExistingProfile) {
  std::filesystem::create_directory(dir / "real");
  WriteFile(dir / "real" / "os2.ini", "[A]\nold=01\n");
  // The target is relative, so it must be resolved against the folder of the link, not against the
  // current folder of the process.
  std::filesystem::create_symlink("real/os2.ini", file);

  ASSERT_TRUE(setEntry(store, "A", "new", Bytes{2}));
  EXPECT_TRUE(std::filesystem::is_symlink(file));
  // Reading through the real path shows that the save went into the target and kept its old entry.
  // A save that replaced the link would leave "new" out of this file.
  const Profile target = ProfileStore(dir / "real" / "os2.ini").Read().profile;
  EXPECT_EQ(*target.Find("A", "old"), Bytes{1});
  EXPECT_EQ(*target.Find("A", "new"), Bytes{2});
  EXPECT_EQ(store.Read().profile, target);
  // The lock lies beside the target, not beside the link. Savers that come through the link and
  // savers that use the real path therefore meet at the same lock.
  EXPECT_TRUE(std::filesystem::exists(dir / "real" / "os2.ini.lock"));
}

// In a shared sticky folder (as /tmp), another user may plant a link under
// the profile's name; following it, a save would replace a file of the
// user's choosing by the attacker. Only the user's own links and the
// folder owner's are followed, as the kernel's protected_symlinks rule has
// it, whatever the machine's setting. Needs root, to give links away.
TEST(ProfileStoreLinks, ALinkOfAnotherUserInASharedStickyFolderIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make links of another user";
  constexpr uid_t kOther = 54321;
  constexpr uid_t kFolderOwner = 54322;
  // A link is refused when three things hold together: the folder is sticky and writable by
  // others, the link isn't the caller's (uid 0 here), and it isn't the folder owner's. Each
  // followed row breaks one of them: 0777 lacks the sticky bit, and 01755 lets nobody but the
  // owner write.
  const struct {
    const char *label;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t linkOwner;
    bool followed;
  } cases[] = {
      {"another user's link in a sticky shared folder", 01777, 0, kOther, false},
      {"another user's link in a sticky folder the owner shares", 01777, kFolderOwner, kOther, false},
      {"the folder owner's link", 01777, kFolderOwner, kFolderOwner, true},
      {"the user's own link", 01777, kFolderOwner, 0, true},
      {"another user's link in a shared folder that is not sticky", 0777, 0, kOther, true},
      {"another user's link in a sticky folder only its owner writes", 01755, kFolderOwner, kOther, true},
  };
  for (const auto &c : cases) {
    TempDir dir;
    const std::filesystem::path shared = dir / "shared";
    // The target gets a folder of its own, so the count of its entries further down reveals a lock
    // file or temporary left beside it.
    const std::filesystem::path victim = dir / "victim" / "secrets";
    std::filesystem::create_directories(victim.parent_path());
    WriteFile(victim, "precious\n");
    std::filesystem::create_directory(shared);
    // create_directory applies the umask and sets no sticky bit, so the exact mode has to be set
    // by a separate call.
    ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
    ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, 0), 0);
    const std::filesystem::path link = shared / "os2.ini";
    std::filesystem::create_symlink(victim, link);
    // lchown changes the owner of the link itself. chown would follow the link and give away the
    // target instead, leaving the link with root.
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, 0), 0);

    ProfileStore store(link);
    if (c.followed) {
      EXPECT_TRUE(setEntry(store, "A", "k", Bytes{1})) << c.label;
      EXPECT_NE(ReadFile(victim), "precious\n") << c.label;
      continue;
    }
    // The exception is caught by hand so that its text can be compared. ADD_FAILURE doesn't end
    // the test, so the remaining rows still run after a failure.
    try {
      setEntry(store, "A", "k", Bytes{1});
      ADD_FAILURE() << c.label << ": followed";
    } catch (const ProfileError &e) {
      EXPECT_EQ(std::string(e.what()),
                link.string() + ": symbolic link of another user in a shared folder, so not followed")
          << c.label;
    }
    EXPECT_EQ(ReadFile(victim), "precious\n") << c.label;
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << c.label;
    // One entry in each folder means the refusal came before a lock file or a temporary was made
    // on either side of the link.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(victim.parent_path()), {}), 1) << c.label;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shared), {}), 1) << c.label;
  }
}

// A link to a link: each one on the way is held to the rule.
TEST(ProfileStoreLinks, EveryLinkOnTheWayIsHeldToTheRule) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make links of another user";
  TempDir dir;
  const std::filesystem::path shared = dir / "shared";
  std::filesystem::create_directory(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  WriteFile(dir / "secrets", "precious\n");
  std::filesystem::create_symlink(dir / "secrets", shared / "planted");
  ASSERT_EQ(::lchown((shared / "planted").c_str(), 54321, 0), 0);
  // The first hop passes, since the link belongs to the caller. The second, "planted", belongs to
  // uid 54321 and must stop the save. Checking just the first link, or letting the system resolve
  // the whole chain at once, would reach "secrets".
  std::filesystem::create_symlink("planted", shared / "os2.ini");  // the user's own
  ProfileStore store(shared / "os2.ini");
  EXPECT_THROW(setEntry(store, "A", "k", Bytes{1}), ProfileError);
  EXPECT_EQ(ReadFile(dir / "secrets"), "precious\n");
}

// A process that holds the lock and does not let go (stopped, or another
// user's who planted the lock file) costs a save a bounded wait: the change
// is not written, and the next one, once the lock is free, is.
TEST_F(ProfileStoreTest, ALockHeldByAnotherProcessIsWaitedForABoundedTime) {
  // This first save gives the profile known contents, so the comparisons below can tell an
  // untouched file from one that was partly written.
  ASSERT_TRUE(setEntry(store, "A", "k", Bytes{1}));
  const std::string before = ReadFile(file);
  test_support::LockHolder holder(dir / "os2.ini.lock");

  // The second round shows that giving up once leaves the store in order: it waits and refuses
  // again with the same message, and the profile keeps its bytes.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      setEntry(store, "A", "k", Bytes{2});
      ADD_FAILURE() << "written under another's lock";
    } catch (const ProfileError &e) {
      EXPECT_EQ(std::string(e.what()),
                (dir / "os2.ini.lock").string() + ": held by another process for 300 ms, so this change is not saved");
    }
    EXPECT_EQ(ReadFile(file), before);
  }

  ASSERT_EQ(holder.LetGo(), 0);
  // The same store object saves now, so an earlier timeout must leave no lasting state in it that
  // blocks later changes.
  ASSERT_TRUE(setEntry(store, "A", "k", Bytes{2}));
  EXPECT_EQ(*store.Read().profile.Find("A", "k"), Bytes{2});
}

TEST_F(ProfileStoreTest, RefusesALockFileThatIsASymlink) {
  // The link dangles on purpose. Opening the lock file with creation on and links followed would
  // make "elsewhere", so its absence shows that the link wasn't followed. The profile is absent
  // too, because a save without its lock must not write.
  std::filesystem::create_symlink(dir / "elsewhere", dir / "os2.ini.lock");
  EXPECT_THROW(setEntry(store, "A", "k", Bytes{1}), ProfileError);
  EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));
  EXPECT_FALSE(std::filesystem::exists(file));
}

// A file far past the read limit: what lies beyond it is not read, and the
// line cut at the limit is dropped rather than taken for a shorter entry.
TEST_F(ProfileStoreTest, ReadsNoFurtherThanTheLimit) {
  std::string text = "[A]\nfirst=01\n";
  const std::string filler = "; " + std::string(1000, 'x') + "\n";
  while (text.size() < kMaxFileBytes - 100) text += filler;
  // With the 16 MiB limit (16777216 bytes), the text so far is 13 + 16727 * 1003 = 16777194 bytes,
  // so the limit falls 22 bytes into this line. What is read is "cut=" and 18 zeros, an even
  // number of hex digits. Without the rule for cut lines, that would pass as a valid entry of nine
  // bytes.
  text += "cut=" + std::string(400, '0') + "\nbeyond=02\n";
  WriteFile(file, text);

  const ParsedProfile parsed = store.Read();
  EXPECT_EQ(*parsed.profile.Find("A", "first"), Bytes{1});
  EXPECT_EQ(parsed.profile.Find("A", "cut"), nullptr);
  EXPECT_EQ(parsed.profile.Find("A", "beyond"), nullptr);
}

// Written back, a file read only up to the limit would lose every entry past
// it: it is left as it is, and the write says why.
TEST_F(ProfileStoreTest, AProfileNotReadWholeIsNeverRewritten) {
  std::string text = "[A]\nfirst=01\n";
  const std::string filler = "; " + std::string(1000, 'x') + "\n";
  while (text.size() < kMaxFileBytes + 100) text += filler;
  text += "[Later]\nbeyond=02\n";
  WriteFile(file, text);
  try {
    setEntry(store, "A", "new", Bytes{3});
    ADD_FAILURE() << "rewritten";
  } catch (const ProfileError &e) {
    EXPECT_EQ(std::string(e.what()), file.string() + ": larger than 16 MiB, so not rewritten");
  }
  // The whole text is compared, so losing the "[Later]" section or adding the new key would both
  // fail here.
  EXPECT_EQ(ReadFile(file), text);
}

TEST_F(ProfileStoreTest, AWriteProtectedProfileIsNotReplaced) {
  const std::string text = "[A]\nk=01\n";
  WriteFile(file, text);
  // Replacing a file by renaming another over it needs write permission on the folder, not on the
  // file. The mode 0444 alone therefore wouldn't stop a save, and the store has to check it
  // itself.
  std::filesystem::permissions(file, std::filesystem::perms(0444));
  try {
    setEntry(store, "A", "j", Bytes{2});
    ADD_FAILURE() << "replaced";
  } catch (const ProfileError &e) {
    EXPECT_EQ(std::string(e.what()), file.string() + ": write-protected, so not replaced");
  }
  EXPECT_EQ(ReadFile(file), text);
  EXPECT_EQ(ModeOf(file), 0444U);
  // A change that changes nothing has nothing to refuse.
  EXPECT_FALSE(store.Update([](ProfileDocument &) { return false; }));
  std::vector<std::string> left;
  for (const auto &entry : std::filesystem::directory_iterator(dir.Path())) left.push_back(entry.path().filename());
  // directory_iterator gives no fixed order, so the names are sorted before they are compared. The
  // lock file may stay behind after a refusal, but a temporary may not.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"os2.ini", "os2.ini.lock"}));
}

// make receives the profile's path and puts something unusable there. It is a plain function
// pointer, so the lambdas in the table can't capture anything. problem is the text expected after
// the path and ": ".
struct UnusablePath {
  const char *label;
  void (*make)(const std::filesystem::path &profile);
  const char *problem;
};

void PrintTo(const UnusablePath &c, std::ostream *out) { *out << c.label; }

class ProfileStoreUnusable : public ::testing::TestWithParam<UnusablePath> {};

TEST_P(ProfileStoreUnusable, ReadAndWriteNameThePathAndTheProblem) {
  TempDir dir;
  const std::filesystem::path file = dir / "os2.ini";
  GetParam().make(file);
  ProfileStore store(file);
  const std::string expected = file.string() + ": " + GetParam().problem;
  // Reading comes first and writing second on the same path, and both must give the same message.
  // A failed read must not repair or remove what it found, or the write would no longer meet the
  // problem.
  for (const bool writing : {false, true}) {
    try {
      writing ? static_cast<void>(setEntry(store, "A", "k", Bytes{1})) : static_cast<void>(store.Read());
      ADD_FAILURE() << "no error when " << (writing ? "writing" : "reading");
    } catch (const ProfileError &error) {
      EXPECT_EQ(error.what(), expected);
    }
  }
  // This matters for the dangling link: a write through it must not create the file it points to.
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

// The fifo has no writer, so a plain blocking open for reading would hang the test. The store has
// to recognise it without waiting on it.
INSTANTIATE_TEST_SUITE_P(
    Paths, ProfileStoreUnusable,
    ::testing::Values(
        UnusablePath{"directory", [](const auto &p) { std::filesystem::create_directory(p); }, "is a directory"},
        UnusablePath{"dangling_symlink", [](const auto &p) { std::filesystem::create_symlink("missing", p); },
                     "dangling symbolic link"},
        UnusablePath{"symlink_to_directory",
                     [](const auto &p) {
                       std::filesystem::create_directory(p.parent_path() / "folder");
                       std::filesystem::create_symlink("folder", p);
                     },
                     "is a directory"},
        UnusablePath{"fifo", [](const auto &p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is not a regular file"}),
    [](const auto &named) { return std::string(named.param.label); });

struct Entry {
  std::string app;
  std::string key;
  Bytes data;
};

// readable lists the entries that must survive parsing. skipped counts lines, not entries, and
// includes sound key lines that stand under a section line the reader couldn't read.
struct DamagedFile {
  const char *label;
  std::string contents;
  std::vector<Entry> readable;
  std::size_t skipped;
};

Profile profileOf(const std::vector<Entry> &entries) {
  Profile profile;
  for (const Entry &entry : entries) profile.Set(entry.app, entry.key, entry.data);
  return profile;
}

void PrintTo(const DamagedFile &c, std::ostream *out) { *out << c.label; }

class ProfileStoreDamaged : public ::testing::TestWithParam<DamagedFile> {
 protected:
  // SetUp runs after the members are built, so the store exists before its file does. It must look
  // at the file when it is used, not when it is constructed.
  void SetUp() override { WriteFile(file, GetParam().contents); }

  TempDir dir;
  std::filesystem::path file = dir / "os2.ini";
  ProfileStore store{file};
};

TEST_P(ProfileStoreDamaged, ReaderSkipsWhatItCannotRead) {
  const ParsedProfile parsed = store.Read();
  EXPECT_EQ(parsed.profile, profileOf(GetParam().readable));
  EXPECT_EQ(parsed.skippedLines, GetParam().skipped);
}

// Nothing the reader skips is lost by a write: the file stays as it was,
// byte for byte, and the new section follows it.
TEST_P(ProfileStoreDamaged, WriteKeepsEveryLineItDoesNotChange) {
  // No case uses a section called "New", so the entry needs a section of its own at the end of the
  // file.
  ASSERT_TRUE(setEntry(store, "New", "k", Bytes{0x7f}));
  std::vector<Entry> expected = GetParam().readable;
  expected.push_back({"New", "k", {0x7f}});

  // A last line without a newline gets one first, or the new section would run on from it. For
  // "[A]\nk=01\nj=0a0" the result ends in "j=0a0\n\n[New]\nk=7f\n", and "j=0a0" is still
  // unreadable, so the skipped count doesn't change.
  std::string before = GetParam().contents;
  if (!before.empty() && before.back() != '\n') before += '\n';
  const std::string text = ReadFile(file);
  EXPECT_EQ(text, before + "\n[New]\nk=7f\n");
  const ParsedProfile parsed = ParseProfile(text);
  EXPECT_EQ(parsed.profile, profileOf(expected));
  EXPECT_EQ(parsed.skippedLines, GetParam().skipped);
}

// The s suffix keeps the zero bytes inside a literal, where a plain C string would end at the
// first. After an unreadable section line, keys belong to no section: "[B", "j=02", "[]" and
// "l=04" make four skipped lines. For duplicates the last line wins and nothing counts as skipped.
INSTANTIATE_TEST_SUITE_P(
    Files, ProfileStoreDamaged,
    ::testing::Values(DamagedFile{"binary_junk",
                                  "[A]\nk=01\n\0\x01\xff\xfe junk\0=\x80\n\0\0\0\nj=02\n"s,
                                  {{"A", "k", {1}}, {"A", "j", {2}}},
                                  2},
                      DamagedFile{"truncated_last_line", "[A]\nk=01\nj=0a0", {{"A", "k", {1}}}, 1},
                      DamagedFile{"truncated_section_line", "[A]\nk=01\n[Zoo", {{"A", "k", {1}}}, 1},
                      DamagedFile{
                          "line_without_equals", "[A]\nk=01\nnonsense\nj=02\n", {{"A", "k", {1}}, {"A", "j", {2}}}, 1},
                      DamagedFile{"odd_length_data", "[A]\nk=010\nj=02\n", {{"A", "j", {2}}}, 1},
                      DamagedFile{"non_hex_data", "[A]\nk=0g\nj=02\n", {{"A", "j", {2}}}, 1},
                      DamagedFile{"bad_escape_in_key", "[A]\nk%=01\nj=02\n", {{"A", "j", {2}}}, 1},
                      DamagedFile{"empty_key", "[A]\n=01\nj=02\n", {{"A", "j", {2}}}, 1},
                      DamagedFile{"duplicate_keys", "[A]\nk=01\nj=02\nk=03\n", {{"A", "k", {3}}, {"A", "j", {2}}}, 0},
                      DamagedFile{"key_before_any_section", "k=01\n[A]\nj=02\n", {{"A", "j", {2}}}, 1},
                      DamagedFile{"unreadable_section_keeps_its_keys_out",
                                  "[A]\nk=01\n[B\nj=02\n[]\nl=04\n[C]\nm=03\n",
                                  {{"A", "k", {1}}, {"C", "m", {3}}},
                                  4},
                      DamagedFile{"very_long_line",
                                  "[A]\nk=01\nlong=" + std::string(3 * kMaxLineBytes, 'a') + "\nj=02\n",
                                  {{"A", "k", {1}}, {"A", "j", {2}}},
                                  1},
                      DamagedFile{"very_long_section_line",
                                  "[A]\nk=01\n[" + std::string(kMaxLineBytes, 'B') + "]\nj=02\n",
                                  {{"A", "k", {1}}},
                                  2},
                      DamagedFile{"only_junk", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, {}, 3}),
    [](const auto &named) { return std::string(named.param.label); });

// Each change rewrites its own lines only, in their place; a value the
// reader cannot read whole (its line is past the limit) is never deleted.
struct InPlaceCase {
  const char *label;
  std::string before;
  // The result goes straight to Update, so a change has to return true to be written. An Erase
  // that found nothing would return false and fail the test.
  bool (*change)(ProfileDocument &);
  std::string after;
};

void PrintTo(const InPlaceCase &c, std::ostream *out) { *out << c.label; }

class ProfileStoreInPlace : public ::testing::TestWithParam<InPlaceCase> {};

// The digits are valid hex, but "long=" pushes the line past kMaxLineBytes, so the reader skips it
// for its length.
const std::string kLong = "long=" + std::string(kMaxLineBytes, '0') + "\n";

TEST_P(ProfileStoreInPlace, ChangesOnlyItsOwnLines) {
  TempDir dir;
  const std::filesystem::path file = dir / "os2.ini";
  WriteFile(file, GetParam().before);
  ProfileStore store(file);
  EXPECT_TRUE(store.Update(GetParam().change));
  EXPECT_EQ(ReadFile(file), GetParam().after);
}

// Deleting takes the lines the reader understood and leaves the rest. "k=0g" outlives the deletion
// of "k", blank lines around a deleted section stay, and a section line stays as long as a note or
// an unreadable line still stands under it, so that such a line doesn't slide into the section
// above.
INSTANTIATE_TEST_SUITE_P(
    Changes, ProfileStoreInPlace,
    ::testing::Values(InPlaceCase{"value_replaced_where_it_stands", "; mine\n[A]\n  k = 01 \r\n# odd\nj=02\n",
                                  [](ProfileDocument &d) {
                                    // The changed line is written afresh as "k=09\n", without its
                                    // old spaces and carriage return. The lines around it keep
                                    // their bytes.
                                    d.Set("A", "k", {9});
                                    return true;
                                  },
                                  "; mine\n[A]\nk=09\n# odd\nj=02\n"},
                      InPlaceCase{"duplicates_become_the_one_line_the_reader_took", "[A]\nk=01\nj=02\nk=03\n",
                                  [](ProfileDocument &d) {
                                    // The reader took "k=03", the last of the two, so the new
                                    // value goes there and the earlier "k=01" is removed.
                                    d.Set("A", "k", {4});
                                    return true;
                                  },
                                  "[A]\nj=02\nk=04\n"},
                      InPlaceCase{"new_key_after_the_last_line_of_its_section",
                                  "[A]\nk=01\nnonsense\n[B]\nj=02\n[A]\nl=03\n; end\n",
                                  [](ProfileDocument &d) {
                                    // "[A]" occurs twice. The new key goes after "l=03", the last
                                    // entry of its last block, and before the closing note.
                                    d.Set("A", "m", {4});
                                    return true;
                                  },
                                  "[A]\nk=01\nnonsense\n[B]\nj=02\n[A]\nl=03\nm=04\n; end\n"},
                      InPlaceCase{"new_key_in_a_section_that_ends_the_file_unfinished", "[A]\nk=01",
                                  [](ProfileDocument &d) {
                                    // "k=01" has no newline, so one is added first. Otherwise the
                                    // file would end in "k=01j=02".
                                    d.Set("A", "j", {2});
                                    return true;
                                  },
                                  "[A]\nk=01\nj=02\n"},
                      InPlaceCase{"deleted_key_takes_every_line_of_it", "[A]\nk=01\nk=0g\nj=02\nk=03\n",
                                  [](ProfileDocument &d) { return d.Erase("A", "k"); }, "[A]\nk=0g\nj=02\n"},
                      InPlaceCase{"deleted_section_goes_whole", "[A]\nk=01\n\n[B]\nj=02\n\n[C]\nl=03\n",
                                  [](ProfileDocument &d) { return d.Erase("B"); }, "[A]\nk=01\n\n\n[C]\nl=03\n"},
                      InPlaceCase{"a_section_goes_with_its_last_key", "[A]\nk=01\n\n[B]\nj=02\n[C]\nl=03\n",
                                  [](ProfileDocument &d) { return d.Erase("B", "j"); }, "[A]\nk=01\n\n[C]\nl=03\n"},
                      InPlaceCase{"deleted_section_keeps_its_line_for_what_it_holds_unread",
                                  "[A]\nk=01\n[B]\nj=02\n; note\nbad line\n[C]\nl=03\n",
                                  [](ProfileDocument &d) { return d.Erase("B"); },
                                  "[A]\nk=01\n[B]\n; note\nbad line\n[C]\nl=03\n"},
                      InPlaceCase{"deleted_and_set_again", "[A]\nk=01\nj=02\n[B]\nl=03\n",
                                  [](ProfileDocument &d) {
                                    // Both steps happen in one change, so the section line is kept
                                    // and "m" lands in the old place of "[A]", not after "[B]".
                                    d.Erase("A");
                                    d.Set("A", "m", {4});
                                    return true;
                                  },
                                  "[A]\nm=04\n[B]\nl=03\n"},
                      InPlaceCase{"unclosed_section_and_its_orphans_stay", "[A]\nk=01\n[B\nj=02\n",
                                  [](ProfileDocument &d) {
                                    d.Set("A", "k", {5});
                                    // "[B" isn't a section line, so no section "B" exists yet. A
                                    // new one is added at the end, and the stray "j=02" stays
                                    // where it was.
                                    d.Set("B", "j", {6});
                                    return true;
                                  },
                                  "[A]\nk=05\n[B\nj=02\n\n[B]\nj=06\n"},
                      InPlaceCase{"a_value_too_long_to_read_survives_its_key_being_set", "[A]\n" + kLong + "k=01\n",
                                  [](ProfileDocument &d) {
                                    // The unread line isn't treated as the old value of "long". It
                                    // stays, and the new value is added after "k=01" as a line of
                                    // its own.
                                    d.Set("A", "long", {7});
                                    return true;
                                  },
                                  "[A]\n" + kLong + "k=01\nlong=07\n"},
                      InPlaceCase{"a_value_too_long_to_read_survives_its_section_being_deleted",
                                  "[A]\nk=01\n" + kLong + "[B]\nj=02\n",
                                  [](ProfileDocument &d) { return d.Erase("A"); }, "[A]\n" + kLong + "[B]\nj=02\n"}),
    [](const auto &named) { return std::string(named.param.label); });

// A large file of a user's own (here 8 MiB of notes around one entry) is
// still all there after a save.
TEST_F(ProfileStoreTest, ALargeFileOfNotesSurvivesASave) {
  std::string text = "[Zoomlet]\nPosition=01\n";
  const std::string note = "; " + std::string(1000, 'n') + "\n";
  while (text.size() < (8U << 20)) text += note;
  WriteFile(file, text);
  ASSERT_TRUE(setEntry(store, "Zoomlet", "Position", Bytes{2}));
  // "Position=01" is 11 characters long and so is its replacement, so just the last digit differs,
  // and the comparison covers every byte of the notes.
  text.replace(text.find("Position=01"), 11, "Position=02");
  EXPECT_EQ(ReadFile(file), text);
}

}  // namespace
}  // namespace pm::profile
