// Where --help says the settings come from: the program folder, which for a
// copy installed under /usr is the user's configuration folder, never
// "beside the program" (which would send its user to look in /usr/bin).
#include <gtest/gtest.h>

#include <string>

#include "tests/cli/cli_process.h"

namespace clitest {
namespace {

TEST(CliHelp, TheIntroAndEveryConfigOptionNameTheProgramFolder) {
  const ProcessResult top = runTavrelIsp({"--help"});
  EXPECT_EQ(top.exitStatus, 0);
  EXPECT_NE(top.standardOutput.find("Config.ini in the program folder"), std::string::npos)
      << top.standardOutput;
  EXPECT_NE(top.standardOutput.find("$XDG_CONFIG_HOME/tavrel (~/.config/tavrel) for a copy "
                                    "installed under /usr"),
            std::string::npos)
      << top.standardOutput;

  for (const char* command :
       {"flash", "list", "checksum", "settings", "fw-version", "udev-rule", "results"}) {
    const ProcessResult help = runTavrelIsp({command, "--help"});
    EXPECT_EQ(help.exitStatus, 0) << command;
    EXPECT_NE(help.standardOutput.find("Settings file (default: Config.ini in the program folder)"),
              std::string::npos)
        << command << ":\n"
        << help.standardOutput;
    EXPECT_EQ(help.standardOutput.find("beside the program"), std::string::npos)
        << command << ":\n"
        << help.standardOutput;
  }
}

}  // namespace
}  // namespace clitest
