// SPDX-License-Identifier: MIT
// pmini run as a real process, the way a user runs it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/profile/ProfileStore.h"
#include "temp_dir.h"

namespace {

using pm::profile::Bytes;
using pm::profile::ProfileStore;
using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;

// Runs the pmini executable as a child process and compares its exit status, standard output and
// standard error with exact expectations. The fixture writes kSeed to os2.ini in a temporary
// folder before each test; pmini() passes that path to runPmini(), which starts the tool, waits
// for it and returns a Result. Each command is a new process, so what one command leaves for the
// next is in the profile file. Tests therefore change it with one run and look at it with another,
// or read it back directly.
struct Result {
  int status;
  std::string out;
  std::string err;
};

// Runs pmini with PM_PROFILE as its only variable, so that nothing of the
// test's own environment picks the profile.
Result runPmini(const TempDir &dir, const std::filesystem::path &profile, const std::vector<std::string> &args) {
  // Output goes to files, not pipes, so the child can write any amount while the parent just
  // waits; a full pipe would block both. Later runs in the same folder reuse the two names, and
  // O_TRUNC drops what the earlier run printed.
  const std::filesystem::path out = dir / "stdout";
  const std::filesystem::path err = dir / "stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

  std::string tool = PMINI_PATH;
  std::string variable = "PM_PROFILE=" + profile.string();
  std::vector<char *> argv = {tool.data()};
  // posix_spawn takes pointers to non-const char, so the constant arguments are copied. The
  // copies, like tool and variable, must stay alive and unmoved until the spawn call, because argv
  // and envp hold bare pointers into them.
  std::vector<std::string> copies = args;
  for (std::string &arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<char *> envp = {variable.data(), nullptr};

  pid_t pid = 0;
  // The error comes back as the return value, not in errno. The path is used as given, without a
  // search through PATH.
  const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot run " + tool);
  int status = 0;
  // A child ended by a signal has no exit status, so it throws here and cannot pass for a normal
  // failure of the tool.
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) throw std::runtime_error("pmini did not exit");
  return {WEXITSTATUS(status), ReadFile(out), ReadFile(err)};
}

// Tests compare against these exact bytes, and the order matters too: list is expected to print
// Zoomlet before Other, and Position before Factor.
constexpr const char *kSeed = "[Zoomlet]\nPosition=0a000000\nFactor=02\n\n[Other]\nx=01\n";

class ProfileTool : public ::testing::Test {
 protected:
  void SetUp() override { WriteFile(profile, kSeed); }
  Result pmini(const std::vector<std::string> &args) const { return runPmini(dir, profile, args); }

  // Must be declared before profile, whose initializer uses it; members are initialized in
  // declaration order.
  TempDir dir;
  std::filesystem::path profile = dir / "os2.ini";
};

struct ToolCase {
  const char *label;
  std::vector<std::string> args;
  // In these cases 0 means success, 1 that the named application or key is not there, and 2 that
  // the arguments cannot be used.
  int status;
  std::string out;
  std::string err;
};

// GoogleTest finds this by argument-dependent lookup and prints the label when it describes a
// parameter.
void PrintTo(const ToolCase &c, std::ostream *out) { *out << c.label; }

class ProfileToolCommands : public ProfileTool, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(ProfileToolCommands, ExitStatusOutputAndMessage) {
  const ToolCase &c = GetParam();
  const Result result = pmini(c.args);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, c.err);
  // Holds for status 1 as well as 2: a delete that finds nothing must leave the file byte for byte
  // as it was, too.
  if (c.status != 0) {
    EXPECT_EQ(ReadFile(profile), kSeed) << "a failed command changed the profile";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ProfileToolCommands,
    ::testing::Values(
        ToolCase{"list", {"list"}, 0, "Zoomlet\nOther\n", ""},
        ToolCase{"list_keys", {"list", "Zoomlet"}, 0, "Position\nFactor\n", ""},
        ToolCase{"get", {"get", "Zoomlet", "Position"}, 0, "0a000000\n", ""},
        ToolCase{"get_missing_key",
                 {"get", "Zoomlet", "Size"},
                 1,
                 "",
                 "pmini: no key \"Size\" in application \"Zoomlet\"\n"},
        ToolCase{"get_missing_app", {"get", "Nope", "Position"}, 1, "", "pmini: no application \"Nope\"\n"},
        ToolCase{"list_missing_app", {"list", "Nope"}, 1, "", "pmini: no application \"Nope\"\n"},
        ToolCase{"delete_missing_key",
                 {"delete", "Zoomlet", "Size"},
                 1,
                 "",
                 "pmini: no key \"Size\" in application \"Zoomlet\"\n"},
        ToolCase{"delete_key_of_missing_app", {"delete", "Nope", "Size"}, 1, "", "pmini: no application \"Nope\"\n"},
        ToolCase{"delete_missing_app", {"delete", "Nope"}, 1, "", "pmini: no application \"Nope\"\n"},
        ToolCase{
            "set_non_hex", {"set", "Zoomlet", "Position", "0g"}, 2, "", "pmini: bad data \"0g\": not hexadecimal\n"},
        ToolCase{"set_odd_hex",
                 {"set", "Zoomlet", "Position", "abc"},
                 2,
                 "",
                 "pmini: bad data \"abc\": odd number of hex digits\n"},
        ToolCase{"set_empty_app", {"set", "", "Position", "00"}, 2, "", "pmini: empty name\n"},
        ToolCase{
            "bad_escape", {"get", "Zoom%", "Position"}, 2, "", "pmini: bad name \"Zoom%25\": % needs two hex digits\n"},
        ToolCase{"control_characters_stay_escaped",
                 {"get", "a\x1b[2J", "k"},
                 1,
                 "",
                 "pmini: no application \"a%1B%5B2J\"\n"},
        ToolCase{"wrong_argument_count",
                 {"get", "Zoomlet"},
                 2,
                 "",
                 "pmini: wrong arguments for get (pmini --help shows the usage)\n"},
        ToolCase{
            "unknown_command", {"show"}, 2, "", "pmini: unknown command \"show\" (pmini --help shows the usage)\n"}),
    [](const auto &named) { return std::string(named.param.label); });

TEST_F(ProfileTool, UsageGoesToStderrWithoutArgumentsAndToStdoutForHelp) {
  const Result bare = pmini({});
  EXPECT_EQ(bare.status, 2);
  EXPECT_EQ(bare.out, "");
  // rfind with start position 0 can match only at the beginning, so this is a prefix test.
  EXPECT_EQ(bare.err.rfind("usage: pmini list", 0), 0U) << bare.err;

  const Result help = pmini({"--help"});
  EXPECT_EQ(help.status, 0);
  // Both runs must print the same text, so the prefix check above covers the help output as well.
  EXPECT_EQ(help.out, bare.err);
  EXPECT_EQ(help.err, "");
}

TEST_F(ProfileTool, VersionIsTheProjectsAndTakesNoArguments) {
  const Result version = pmini({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "pmini (Zoomlet) " ZOOMLET_VERSION "\n");
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(pmini({"--version", "x"}).status, 2);
}

TEST_F(ProfileTool, SetStoresHexOfEitherCaseAndGetShowsLowerCase) {
  EXPECT_EQ(pmini({"set", "Zoomlet", "Position", "0A0bFf"}).status, 0);
  EXPECT_EQ(pmini({"get", "Zoomlet", "Position"}).out, "0a0bff\n");
  // Empty hex is valid data: it creates the key with no bytes, which differs from having no key.
  // The application does not exist yet, so the same command has to add it.
  EXPECT_EQ(pmini({"set", "New app", "k", ""}).status, 0);
  // Reading the file through ProfileStore checks the stored bytes themselves, independently of how
  // get prints them.
  const pm::profile::Profile stored = ProfileStore(profile).Read().profile;
  EXPECT_EQ(*stored.Find("Zoomlet", "Position"), (Bytes{0x0a, 0x0b, 0xff}));
  EXPECT_EQ(*stored.Find("New app", "k"), Bytes{});
}

TEST_F(ProfileTool, DeleteResetsAnApplicationOrOneKey) {
  const Result key = pmini({"delete", "Zoomlet", "Factor"});
  EXPECT_EQ(key.status, 0);
  // The joined text is empty only if both streams were.
  EXPECT_EQ(key.out + key.err, "");
  EXPECT_EQ(pmini({"list", "Zoomlet"}).out, "Position\n");

  EXPECT_EQ(pmini({"delete", "Zoomlet"}).status, 0);
  EXPECT_EQ(pmini({"list"}).out, "Other\n");
}

TEST_F(ProfileTool, ListShowsNamesEscapedAndTakesThemBack) {
  // The blank before the equals sign is not part of the key, which is listed as k%07. A blank that
  // ends a name would have to be written as %20.
  WriteFile(profile, "[a%0Ab%1B]\nk%07 =01\n");
  EXPECT_EQ(pmini({"list"}).out, "a%0Ab%1B\n");
  EXPECT_EQ(pmini({"list", "a%0Ab%1B"}).out, "k%07\n");
  EXPECT_EQ(pmini({"get", "a%0Ab%1B", "k%07"}).out, "01\n");
  EXPECT_EQ(pmini({"set", "a%0Ab%1B", "k%07", "02"}).status, 0);
  EXPECT_EQ(*ProfileStore(profile).Read().profile.Find("a\nb\x1b", "k\x07"), Bytes{2});
}

TEST_F(ProfileTool, MissingProfileIsEmpty) {
  // The folder is missing as well as the file. The last check shows that reading creates neither.
  const std::filesystem::path missing = dir / "none" / "os2.ini";
  const Result list = runPmini(dir, missing, {"list"});
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.out + list.err, "");
  EXPECT_EQ(runPmini(dir, missing, {"get", "Zoomlet", "Position"}).status, 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "none"));
}

TEST_F(ProfileTool, UnusableProfileIsReportedWithItsPath) {
  const std::filesystem::path folder = dir / "folder";
  const std::filesystem::path dangling = dir / "dangling";
  std::filesystem::create_directory(folder);
  // The target is relative to the folder of the link, where nothing is named "missing".
  std::filesystem::create_symlink("missing", dangling);
  // The first element spells out its type, which fixes the element type of the list; the braces
  // after it convert to that type. The set command is included because it must refuse the dangling
  // link instead of creating its target.
  for (const std::vector<std::string> &args :
       {std::vector<std::string>{"list"}, {"get", "Zoomlet", "Position"}, {"set", "Zoomlet", "Position", "00"}}) {
    const Result onFolder = runPmini(dir, folder, args);
    EXPECT_EQ(onFolder.status, 2) << args[0];
    EXPECT_EQ(onFolder.err, "pmini: " + folder.string() + ": is a directory\n");
    const Result onLink = runPmini(dir, dangling, args);
    EXPECT_EQ(onLink.status, 2) << args[0];
    EXPECT_EQ(onLink.err, "pmini: " + dangling.string() + ": dangling symbolic link\n");
  }
}

// A user freezes the settings by write-protecting the file: every change is
// refused, with the reason, and the file stays as it was; reading still works.
TEST_F(ProfileTool, AWriteProtectedProfileRefusesEveryChange) {
  // The mode of a file does not stop a rename over it, which needs write permission on the folder
  // only. The refusal therefore has to come from a check of the file's own mode.
  std::filesystem::permissions(profile, std::filesystem::perms(0444));
  for (const std::vector<std::string> &args : {std::vector<std::string>{"set", "Zoomlet", "Position", "00"},
                                               {"delete", "Zoomlet"},
                                               {"delete", "Other", "x"}}) {
    const Result changed = pmini(args);
    EXPECT_EQ(changed.status, 2) << args[0];
    EXPECT_EQ(changed.err, "pmini: " + profile.string() + ": write-protected, so not replaced\n") << args[0];
    EXPECT_EQ(ReadFile(profile), kSeed) << args[0];
  }
  EXPECT_EQ(pmini({"get", "Other", "x"}).out, "01\n");
}

}  // namespace
