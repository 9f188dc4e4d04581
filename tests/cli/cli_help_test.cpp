// What --help and a mistyped command line say: where the settings come from
// (the program folder, which for a copy installed under /usr is the user's
// configuration folder, never "beside the program", which would send its
// user to look in /usr/bin), readable value names, and parse errors in the
// form of the program's other errors.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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

namespace clitest {
namespace {

// --help names what each value is, as other command-line tools do: never the
// parser's own words for its types and checks.
TEST(CliHelp, EveryValueHasAReadableName) {
  for (const std::vector<std::string>& command :
       std::vector<std::vector<std::string>>{{"flash"},
                                             {"list"},
                                             {"checksum"},
                                             {"settings"},
                                             {"fw-version"},
                                             {"udev-rule"},
                                             {"chips"},
                                             {"results"},
                                             {"results", "stats"}}) {
    std::vector<std::string> arguments = command;
    arguments.push_back("--help");
    const ProcessResult help = runTavrelIsp(arguments);
    ASSERT_EQ(help.exitStatus, 0) << command[0];
    std::istringstream lines(help.standardOutput);
    for (std::string line; std::getline(lines, line);) {
      if (!line.starts_with("  ")) continue;
      const std::string option = line.substr(0, 30);
      for (const char* parserWord : {" TEXT", "FLOAT", " INT", "UINT"})
        EXPECT_EQ(option.find(parserWord), std::string::npos) << command[0] << ": " << line;
      // A check's name after the value's ("ID:ID", "TIME:TIME").
      EXPECT_FALSE(std::regex_search(option, std::regex("[A-Z]:[A-Z]")))
          << command[0] << ": " << line;
    }
  }
  const ProcessResult flash = runTavrelIsp({"flash", "--help"});
  for (const char* named : {"--wait SECONDS", "--config FILE", "--vid ID", "--trace FILE",
                            "--device PATH", "-q,--quiet", "IMAGE FILE"}) {
    EXPECT_NE(flash.standardOutput.find(named), std::string::npos) << named;
  }
}

// Parse errors start with the program and the command, as the other errors
// do; an unknown command is named with the nearest one.
TEST(CliHelp, ParseErrorsNameTheProgramAndWhereTheHelpIs) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"flsh"},
       "tavrel-isp: unknown command 'flsh'; did you mean 'flash'?\n"
       "Run 'tavrel-isp --help' for more information.\n"},
      {{},
       "tavrel-isp: no command; the commands are flash, list, checksum, settings, fw-version, "
       "udev-rule, chips, results\nRun 'tavrel-isp --help' for more information.\n"},
      {{"flash", "--frobnicate"},
       "tavrel-isp flash: The following argument was not expected: --frobnicate\n"
       "Run 'tavrel-isp flash --help' for more information.\n"},
      {{"results", "stats", "--frobnicate"},
       "tavrel-isp results stats: The following argument was not expected: --frobnicate\n"
       "Run 'tavrel-isp results stats --help' for more information.\n"},
  };
  for (const auto& [arguments, said] : cases) {
    const ProcessResult result = runTavrelIsp(arguments);
    EXPECT_EQ(result.exitStatus, 64) << said;
    EXPECT_EQ(result.standardError, said);
  }
  const ProcessResult version = runTavrelIsp({"-V"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.standardOutput.rfind("tavrel-isp ", 0), 0u) << version.standardOutput;
}

}  // namespace
}  // namespace clitest
