// The desktop program's --help: where the settings come from is the program
// folder, as tavrel-isp --help says, never "beside the program" (an
// installed copy reads ~/.config/tavrel).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/main_dialog/desktop_launch.h"
#include "diag/product_version.h"

namespace {

TEST(DesktopOptions, HelpNamesTheProgramFolderForTheSettings) {
  const char* const argv[] = {"KorvelDIRuriveTool", "--help"};
  app::DesktopOptions options;
  testing::internal::CaptureStdout();
  const std::optional<int> status = app::readDesktopOptions(2, argv, options);
  const std::string help = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0);
  EXPECT_NE(help.find("Settings come from Config.ini in the program folder: beside the program, "
                      "or\n$XDG_CONFIG_HOME/tavrel (~/.config/tavrel) for a copy installed under "
                      "/usr."),
            std::string::npos)
      << help;
  EXPECT_NE(help.find("Settings file (default: Config.ini in the program folder)"),
            std::string::npos)
      << help;
  EXPECT_EQ(help.find("Config.ini beside the program"), std::string::npos) << help;
}

// --version as tavrel-isp gives it: the program's name and its release.
TEST(DesktopOptions, VersionHasTheCommandLinesForm) {
  const diag::ProductVersion version = diag::productVersion();
  const std::string expected = "KorvelDIRuriveTool " + std::to_string(version.major) + "." +
                               std::to_string(version.minor) + "." +
                               std::to_string(version.build) + "\n";
  for (const char* flag : {"--version", "-V"}) {
    const char* const argv[] = {"KorvelDIRuriveTool", flag};
    app::DesktopOptions options;
    testing::internal::CaptureStdout();
    EXPECT_EQ(app::readDesktopOptions(2, argv, options), 0) << flag;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected) << flag;
  }
}

}  // namespace
