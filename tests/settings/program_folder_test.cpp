// The one rule for the program folder: beside the executable, except for a
// copy installed under /usr, whose files live in the user's configuration folder.
#include "app/program_folder.h"

#include <gtest/gtest.h>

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

}  // namespace
