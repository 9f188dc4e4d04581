// The one rule for the program folder: beside the executable, except for a
// copy installed under /usr, whose files live in the user's configuration folder.
#include "app/program_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "environment_scope.h"
#include "temporary_folder.h"

namespace {

TEST(ProgramFolderRule, ACopyOutsideUsrKeepsItsFilesBesideItself) {
  EXPECT_EQ(app::programFolderFor("/opt/tavrel/", "/home/op/.cfg", "/home/op"), "/opt/tavrel/");
  EXPECT_EQ(app::programFolderFor("/home/op/tools/", "", "/home/op"), "/home/op/tools/");
  // A folder that only starts like /usr is not under it.
  EXPECT_EQ(app::programFolderFor("/usrlocal/bin/", "", "/home/op"), "/usrlocal/bin/");
}

TEST(ProgramFolderRule, AnInstalledCopyUsesXdgConfigHome) {
  EXPECT_EQ(app::programFolderFor("/usr/bin/", "/home/op/.cfg", "/home/op"),
            "/home/op/.cfg/tavrel/");
  EXPECT_EQ(app::programFolderFor("/usr/local/bin/", "/srv/cfg/", "/home/op"), "/srv/cfg/tavrel/");
}

TEST(ProgramFolderRule, WithoutXdgConfigHomeAnInstalledCopyUsesDotConfig) {
  EXPECT_EQ(app::programFolderFor("/usr/bin/", "", "/home/op"), "/home/op/.config/tavrel/");
  EXPECT_EQ(app::programFolderFor("/usr/bin/", "", "/root/"), "/root/.config/tavrel/");
  // A relative XDG_CONFIG_HOME is invalid and counts as unset.
  EXPECT_EQ(app::programFolderFor("/usr/bin/", "cfg", "/home/op"), "/home/op/.config/tavrel/");
}

TEST(ProgramFolderRule, WithNeitherFolderKnownAnInstalledCopyStaysBesideItself) {
  EXPECT_EQ(app::programFolderFor("/usr/bin/", "", ""), "/usr/bin/");
}

mode_t modeOf(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// An installed copy makes its configuration folder, and every missing folder
// on the way to it (~/.config, often), for this user alone; folders that
// exist keep their mode.
TEST(ProgramFolderCreation, MissingFoldersAreMadeForThisUserOnly) {
  struct Case {
    const char* name;
    const char* xdgConfigHome;          // under the test's folder; nullptr: unset
    std::vector<std::string> existing;  // made 0755 beforehand
    const char* programFolder;
    std::map<std::string, mode_t> modes;
  };
  const Case cases[] = {
      {"home_without_dot_config",
       nullptr,
       {"home"},
       "home/.config/tavrel/",
       {{"home", 0755}, {"home/.config", 0700}, {"home/.config/tavrel", 0700}}},
      {"xdg_config_home_with_missing_parents",
       "a/b/cfg",
       {},
       "a/b/cfg/tavrel/",
       {{"a", 0700}, {"a/b", 0700}, {"a/b/cfg", 0700}, {"a/b/cfg/tavrel", 0700}}},
      {"everything_there",
       "cfg",
       {"cfg", "cfg/tavrel"},
       "cfg/tavrel/",
       {{"cfg", 0755}, {"cfg/tavrel", 0755}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test_support::TemporaryFolder folder;
    for (const std::string& existing : c.existing) {
      ASSERT_EQ(::mkdir(folder.file(existing).c_str(), 0755), 0);
      ASSERT_EQ(::chmod(folder.file(existing).c_str(), 0755), 0);
    }
    const test_support::EnvironmentScope home("HOME", folder.file("home"));
    const test_support::EnvironmentScope xdg(
        "XDG_CONFIG_HOME",
        c.xdgConfigHome != nullptr ? std::optional(folder.file(c.xdgConfigHome)) : std::nullopt);
    EXPECT_EQ(app::programFolderOf("/usr/bin/"), folder.file(c.programFolder));
    for (const auto& [path, mode] : c.modes) EXPECT_EQ(modeOf(folder.file(path)), mode) << path;
  }
}

}  // namespace
