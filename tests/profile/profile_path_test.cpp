// SPDX-License-Identifier: MIT
#include "core/profile/ProfilePath.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "core/profile/ProfileError.h"

namespace pm::profile {
namespace {

using Variables = std::map<std::string, std::string>;

// The closure keeps its own copy of the map, so the lookup outlives the temporary maps the tests
// pass in, and the pointers it returns lead into that copy. A name that is not in the map gives
// nullptr, as getenv does for an unset variable.
Environment environmentOf(const Variables &variables) {
  return [variables](const char *name) -> const char * {
    const auto it = variables.find(name);
    return it == variables.end() ? nullptr : it->second.c_str();
  };
}

struct PathCase {
  const char *label;
  Variables variables;
  std::string expected;
};

// GoogleTest finds this by argument-dependent lookup and shows the label in a failure report. The
// labels also become test names, so they must be unique and hold just letters, digits and
// underscores.
void PrintTo(const PathCase &c, std::ostream *out) { *out << c.label; }

class ProfilePathRules : public ::testing::TestWithParam<PathCase> {};

TEST_P(ProfilePathRules, PicksTheProfile) {
  EXPECT_EQ(ProfilePath(environmentOf(GetParam().variables)), GetParam().expected);
}

// PM_PROFILE comes first and is taken as given, even when relative. Next comes an absolute
// XDG_CONFIG_HOME, then HOME with .config added: "cfg" falls through to "/h/.config/pm/os2.ini",
// while "/x/" gives "/x/pm/os2.ini".
INSTANTIATE_TEST_SUITE_P(
    Environment, ProfilePathRules,
    ::testing::Values(
        PathCase{
            "pm_profile_wins", {{"PM_PROFILE", "/p/my.ini"}, {"XDG_CONFIG_HOME", "/x"}, {"HOME", "/h"}}, "/p/my.ini"},
        PathCase{"pm_profile_relative", {{"PM_PROFILE", "my.ini"}, {"HOME", "/h"}}, "my.ini"},
        PathCase{"empty_pm_profile", {{"PM_PROFILE", ""}, {"XDG_CONFIG_HOME", "/x"}, {"HOME", "/h"}}, "/x/pm/os2.ini"},
        PathCase{"xdg_config_home", {{"XDG_CONFIG_HOME", "/x/"}, {"HOME", "/h"}}, "/x/pm/os2.ini"},
        PathCase{"empty_xdg", {{"XDG_CONFIG_HOME", ""}, {"HOME", "/h"}}, "/h/.config/pm/os2.ini"},
        PathCase{"relative_xdg_ignored", {{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "/h"}}, "/h/.config/pm/os2.ini"},
        PathCase{"home", {{"HOME", "/h"}}, "/h/.config/pm/os2.ini"}),
    [](const auto &named) { return std::string(named.param.label); });

TEST(ProfilePath, WithoutHomeAsksThePasswordDatabase) {
  const passwd *user = ::getpwuid(::getuid());
  ASSERT_NE(user, nullptr);
  // A later getpwuid call may overwrite the record behind user, so the folder is copied into a
  // path before ProfilePath runs.
  const std::filesystem::path expected = std::filesystem::path(user->pw_dir) / ".config/pm/os2.ini";
  EXPECT_EQ(ProfilePath(environmentOf({})), expected);
  EXPECT_EQ(ProfilePath(environmentOf({{"HOME", ""}})), expected);
  // A relative HOME would make the profile follow the current folder.
  EXPECT_EQ(ProfilePath(environmentOf({{"HOME", "home/me"}})), expected);
  EXPECT_EQ(IgnoredHome(environmentOf({{"HOME", "home/me"}})),
            "HOME: \"home/me\" is not an absolute path, so it is ignored");
  EXPECT_EQ(IgnoredHome(environmentOf({{"HOME", "/h"}})), "");
  EXPECT_EQ(IgnoredHome(environmentOf({})), "");
}

// A home folder of another user than the effective one: nothing is written
// in it or below it; elsewhere, and in one's own, writes go on.
TEST(ProfilePath, NothingIsWrittenInAnotherUsersHome) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to own a folder of another user";
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("zoomlet-home-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "theirs");
  std::filesystem::create_directories(root / "mine");
  ASSERT_EQ(::chown((root / "theirs").c_str(), 65534, 65534), 0);
  const std::string theirs = (root / "theirs").string(), mine = (root / "mine").string();
  // None of the folders below theirs exist, so the refusal can't depend on finding the profile's
  // own folder.
  for (const std::string &path : {theirs + "/.config/pm/os2.ini", theirs + "/os2.ini", theirs + "/../theirs/a/b.ini"}) {
    EXPECT_THROW(RequireOwnHome(path, environmentOf({{"HOME", theirs}})), ProfileError) << path;
  }
  // The second path starts with the text of theirs but leads to mine through "..", so a plain
  // prefix comparison would wrongly refuse it.
  for (const std::string &path : {mine + "/.config/pm/os2.ini", theirs + "/../mine/x.ini", root.string() + "/x.ini"}) {
    EXPECT_NO_THROW(RequireOwnHome(path, environmentOf({{"HOME", theirs}}))) << path;
  }
  EXPECT_NO_THROW(RequireOwnHome(mine + "/.config/pm/os2.ini", environmentOf({{"HOME", mine}})));
  // Every absolute path lies below "/", and a home of "/" must still let this write through.
  EXPECT_NO_THROW(RequireOwnHome("/tmp/x.ini", environmentOf({{"HOME", "/"}})));
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace pm::profile
