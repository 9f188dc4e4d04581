// tavrel-isp udev-rule: the rule's text for the settings and options a user
// gives (the uaccess tag by default, a group only on request, the running
// firmware on its one interface), the values that may not reach the rule's
// text, and --install replacing a rule whole or not at all.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "temporary_folder.h"
#include "tests/cli/cli_process.h"

namespace clitest {
namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The lines udev reads: neither comments nor empty lines.
std::vector<std::string> ruleLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    if (!line.empty() && line.front() != '#') lines.push_back(line);
  }
  return lines;
}

std::size_t countLines(const std::vector<std::string>& lines, const std::string& part) {
  return static_cast<std::size_t>(std::count_if(
      lines.begin(), lines.end(), [&](const std::string& line) { return contains(line, part); }));
}

// What must hold for any rule the command prints: every line one udev can
// act on, each test of a hidraw node's parents on one parent (udev matches
// all ATTRS of a line on the same parent: the USB device has idVendor, its
// interface bInterfaceNumber), each GOTO with its LABEL further down.
void expectWellFormed(const std::string& text) {
  std::set<std::string> labelsAhead;
  const std::vector<std::string> lines = ruleLines(text);
  ASSERT_FALSE(lines.empty()) << text;
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    SCOPED_TRACE(*line);
    if (line->starts_with("LABEL=\"")) {
      labelsAhead.insert(line->substr(7, line->find('"', 7) - 7));
      continue;
    }
    const std::size_t gotoAt = line->find("GOTO=\"");
    if (gotoAt != std::string::npos) {
      const std::string label = line->substr(gotoAt + 6, line->find('"', gotoAt + 6) - gotoAt - 6);
      EXPECT_EQ(labelsAhead.count(label), 1u) << "no LABEL after the GOTO";
    }
    if (line->starts_with("GOTO=")) continue;
    EXPECT_TRUE(line->starts_with("KERNEL==\"hidraw*\", SUBSYSTEM==\"hidraw\", "));
    EXPECT_FALSE(contains(*line, "ATTRS{bInterfaceNumber}") && contains(*line, "ATTRS{idVendor}"))
        << "never matches: the interface and the device are two parents";
    EXPECT_TRUE(contains(*line, "GOTO=\"") || contains(*line, "TAG+=\"uaccess\""));
  }
  for (const std::string& line : lines) EXPECT_FALSE(contains(line, "@")) << "a placeholder left";
  EXPECT_FALSE(text.starts_with("# [") || contains(text, "\n# [")) << "a marker of the template";
  EXPECT_FALSE(contains(text, "plugdev"));
}

class CliUdevRule : public ::testing::Test {
 protected:
  std::string config(const std::string& text) {
    const std::string path = folder_.file("Config.ini");
    test_support::writeBytes(path, text);
    return path;
  }
  std::string noConfig() const { return folder_.file("none.ini"); }
  ProcessResult udevRule(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "udev-rule");
    return runTavrelIsp(arguments);
  }

  test_support::TemporaryFolder folder_;
};

const std::string kKeyboard =
    "[USB]\nVID=0x3141\nPID=0x2009\nMI=mi_01\n[SETTING]\nChipName=SN8F2251\n";
const std::string kFirmwareMatch =
    "KERNEL==\"hidraw*\", SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"3141\", "
    "ATTRS{idProduct}==\"2009\", GOTO=\"tavrel_isp_3141_2009\"";
const std::string kBootLoaderLine =
    "KERNEL==\"hidraw*\", SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"0c45\", "
    "ATTRS{idProduct}==\"7300\", TAG+=\"uaccess\"";

TEST_F(CliUdevRule, TheRuleForEachWayOfNamingTheKeyboard) {
  struct Case {
    std::string name;
    std::string settings;  // empty: no settings file
    std::vector<std::string> options;
    std::string interfaceLine;  // empty: no running firmware's block
    std::string group;          // empty: the uaccess tag alone
  };
  const std::string interfaceLine =
      "KERNEL==\"hidraw*\", SUBSYSTEM==\"hidraw\", ATTRS{bInterfaceNumber}==\"%\", "
      "TAG+=\"uaccess\"";
  const auto onInterface = [&](const std::string& number) {
    std::string line = interfaceLine;
    return line.replace(line.find('%'), 1, number);
  };
  const std::vector<Case> cases = {
      {"[USB] MI", kKeyboard, {}, onInterface("01"), ""},
      {"[USB] MI without bUSB counts, as for fw-version",
       kKeyboard + "[Equipment]\nbUSB=0\n",
       {},
       onInterface("01"),
       ""},
      {"--interface over [USB] MI", kKeyboard, {"--interface", "02"}, onInterface("02"), ""},
      {"--interface in the path's form, any case",
       kKeyboard,
       {"--interface", "MI_0A"},
       onInterface("0a"),
       ""},
      {"--mi as fw-version takes it", kKeyboard, {"--mi", "&mi_03"}, onInterface("03"), ""},
      {"identifiers and interface as options only",
       "",
       {"--vid", "0x3141", "--pid", "0x2009", "--interface", "1", "--chip", "SN8F2251"},
       onInterface("01"),
       ""},
      {"--group",
       kKeyboard,
       {"--group", "tavrel-station_1"},
       onInterface("01"),
       "tavrel-station_1"},
      {"the boot loader alone", "", {"--chip", "SN8F2251"}, "", ""},
      {"the boot loader alone, with a group",
       "",
       {"--chip", "SN8F2251", "--group", "_kiosk"},
       "",
       "_kiosk"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    std::vector<std::string> arguments = {
        "--config", test.settings.empty() ? noConfig() : config(test.settings)};
    arguments.insert(arguments.end(), test.options.begin(), test.options.end());
    const ProcessResult result = udevRule(arguments);
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    const std::string& text = result.standardOutput;
    expectWellFormed(text);
    const std::vector<std::string> lines = ruleLines(text);
    const std::string groupText =
        test.group.empty() ? "" : ", GROUP=\"" + test.group + "\", MODE=\"0660\"";

    // The boot loader of the chip, whole.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), kBootLoaderLine + groupText), 1) << text;
    if (test.interfaceLine.empty()) {
      EXPECT_EQ(countLines(lines, "bInterfaceNumber"), 0u) << text;
      EXPECT_EQ(countLines(lines, "3141"), 0u) << text;
    } else {
      // The running firmware: its identifiers only lead to the line of its interface.
      EXPECT_EQ(std::count(lines.begin(), lines.end(), kFirmwareMatch), 1) << text;
      EXPECT_EQ(std::count(lines.begin(), lines.end(), test.interfaceLine + groupText), 1) << text;
      EXPECT_EQ(countLines(lines, "bInterfaceNumber"), 1u) << text;
      EXPECT_EQ(countLines(lines, "ATTRS{idVendor}==\"3141\""), 1u)
          << "no line opens the firmware whole\n"
          << text;
      const auto match = std::find(lines.begin(), lines.end(), kFirmwareMatch);
      ASSERT_LE(match + 4, lines.end()) << text;
      EXPECT_EQ(match[1], "GOTO=\"tavrel_isp_3141_2009_end\"");
      EXPECT_EQ(match[2], "LABEL=\"tavrel_isp_3141_2009\"");
      EXPECT_EQ(match[3], test.interfaceLine + groupText);
      EXPECT_EQ(match[4], "LABEL=\"tavrel_isp_3141_2009_end\"");
    }
    // A group only on request, and then beside every uaccess tag.
    EXPECT_EQ(countLines(lines, "GROUP="), test.group.empty() ? 0u : countLines(lines, "uaccess"))
        << text;
    EXPECT_EQ(countLines(lines, "MODE="), countLines(lines, "GROUP=")) << text;
  }
}

TEST_F(CliUdevRule, ThePackagesRuleOpensEveryBootLoaderWholeAndNothingElse) {
  const ProcessResult result = udevRule({"--config", config(""), "--every-boot-loader"});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  expectWellFormed(result.standardOutput);
  const std::vector<std::string> lines = ruleLines(result.standardOutput);
  EXPECT_EQ(lines.size(), 9u) << result.standardOutput;  // nine boot loaders, one line each
  EXPECT_EQ(countLines(lines, "TAG+=\"uaccess\""), 9u);
  EXPECT_EQ(countLines(lines, "GROUP="), 0u);
  EXPECT_EQ(countLines(lines, "bInterfaceNumber"), 0u);
}

// Identifiers that are a boot loader's name a boot loader, which types nothing.
TEST_F(CliUdevRule, FirmwareIdentifiersThatAreABootLoadersAreOpenedWhole) {
  const ProcessResult result =
      udevRule({"--config",
                config("[USB]\nVID=0x0C45\nPID=0x7300\nMI=mi_01\n[SETTING]\nChipName=SN8F2251\n")});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  expectWellFormed(result.standardOutput);
  const std::vector<std::string> lines = ruleLines(result.standardOutput);
  EXPECT_EQ(lines, std::vector<std::string>{kBootLoaderLine});
  EXPECT_TRUE(contains(result.standardError, "0c45:7300 are a boot loader's identifiers"))
      << result.standardError;

  // Without a chip too: 0c45:7400 is the SN8F2270's boot loader.
  const ProcessResult withoutChip =
      udevRule({"--config", config("[USB]\nVID=0x0C45\nPID=0x7400\n")});
  ASSERT_EQ(withoutChip.exitStatus, 0) << withoutChip.standardError;
  expectWellFormed(withoutChip.standardOutput);
  EXPECT_EQ(ruleLines(withoutChip.standardOutput),
            std::vector<std::string>{"KERNEL==\"hidraw*\", SUBSYSTEM==\"hidraw\", "
                                     "ATTRS{idVendor}==\"0c45\", ATTRS{idProduct}==\"7400\", "
                                     "TAG+=\"uaccess\""});
}

TEST_F(CliUdevRule, TheRunningFirmwareWithoutItsInterfaceIsRefused) {
  const std::string settings = config("[USB]\nVID=0x3141\nPID=0x2009\n");
  const ProcessResult result = udevRule({"--config", settings, "--chip", "SN8F2251"});
  EXPECT_EQ(result.exitStatus, 64);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_TRUE(contains(result.standardError, "3141:2009")) << result.standardError;
  EXPECT_TRUE(contains(result.standardError, "no [USB] MI in " + settings)) << result.standardError;
  EXPECT_TRUE(contains(result.standardError, "--interface mi_01")) << result.standardError;

  const std::string unreadable = config("[USB]\nVID=0x3141\nPID=0x2009\nMI=col01\n");
  const ProcessResult unclear = udevRule({"--config", unreadable});
  EXPECT_EQ(unclear.exitStatus, 64);
  EXPECT_EQ(unclear.standardOutput, "");
  EXPECT_TRUE(
      contains(unclear.standardError, "[USB] MI 'col01' in " + unreadable + " names no interface"))
      << unclear.standardError;
}

// Nothing typed reaches the rule's text unchecked: a value that could close
// the quotes or start a line of its own is refused, with status 64.
TEST_F(CliUdevRule, ValuesThatCouldChangeTheRuleAreRefused) {
  const std::vector<std::string> groups = {
      "",
      "plugdev\", MODE=\"0666",
      "staff\nKERNEL==\"hidraw*\", MODE=\"0666\"",
      "-tavrel",
      "1000",
      "tavrel station",
      "tavrel$",
      "t\xc3\xa4vrel",
      std::string(33, 'g'),
  };
  for (const std::string& group : groups) {
    SCOPED_TRACE(group);
    const ProcessResult result =
        udevRule({"--config", noConfig(), "--chip", "SN8F2251", "--group", group});
    EXPECT_EQ(result.exitStatus, 64);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_TRUE(contains(result.standardError, "--group")) << result.standardError;
    EXPECT_TRUE(contains(result.standardError,
                         "is not a group name the rule can take: give 1 to 32 "
                         "letters, digits, '_' or '-', starting with a letter "
                         "or '_'"))
        << result.standardError;
  }
  EXPECT_EQ(
      udevRule({"--config", noConfig(), "--chip", "SN8F2251", "--group", std::string(32, 'g')})
          .exitStatus,
      0);

  for (const char* interface : {"01\", MODE=\"0666", "mi_1", "mi_001", "100", "x1", ""}) {
    SCOPED_TRACE(interface);
    const ProcessResult result = udevRule(
        {"--config", noConfig(), "--vid", "0x3141", "--pid", "0x2009", "--interface", interface});
    EXPECT_EQ(result.exitStatus, 64);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_TRUE(contains(result.standardError, "names no interface")) << result.standardError;
  }
  const ProcessResult fromSettings =
      udevRule({"--config", config("[USB]\nVID=0x3141\nPID=0x2009\nMI=mi_01\", MODE=\"0666\n")});
  EXPECT_EQ(fromSettings.exitStatus, 64);
  EXPECT_EQ(fromSettings.standardOutput, "");
}

class CliUdevRuleInstall : public CliUdevRule {
 protected:
  void SetUp() override {
    rulesFolder_ = folder_.file("rules.d");
    std::filesystem::create_directory(rulesFolder_);
    rulesFile_ = rulesFolder_ + "/70-tavrel-isp.rules";
    program_ = copyTavrelIspTo(folder_.path());
    std::filesystem::create_directory(folder_.file("no-programs"));
  }
  // tavrel-isp udev-rule --install, started through `prefix` (a program and
  // its arguments that end by starting the rest), with a PATH holding no
  // udevadm: the test machine's udev is not reloaded.
  ProcessResult install(const std::vector<std::string>& prefix, const std::string& rulesFile) {
    std::vector<std::string> arguments = {"PATH=" + folder_.file("no-programs")};
    arguments.insert(arguments.end(), prefix.begin(), prefix.end());
    for (const std::string& argument :
         {program_, std::string("udev-rule"), std::string("--config"), noConfig(),
          std::string("--chip"), std::string("SN8F2251"), std::string("--install"),
          std::string("--rules-file"), rulesFile}) {
      arguments.push_back(argument);
    }
    return runTavrelIspIn(folder_.path(), arguments, "/usr/bin/env");
  }
  std::string printedRule() {
    return udevRule({"--config", noConfig(), "--chip", "SN8F2251"}).standardOutput;
  }

  std::string rulesFolder_;
  std::string rulesFile_;
  std::string program_;
};

const std::string kOldRule =
    "# the rule installed before\nSUBSYSTEM==\"hidraw\", TAG+=\"uaccess\"\n";

TEST_F(CliUdevRuleInstall, ReplacesTheRuleWithThePrintedOne) {
  test_support::writeBytes(rulesFile_, kOldRule);
  const ProcessResult result = install({}, rulesFile_);
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardOutput, "Installed " + rulesFile_ + "\n");
  EXPECT_TRUE(contains(result.standardError, "udevadm could not reload the rules"))
      << result.standardError;
  EXPECT_EQ(test_support::readBytes(rulesFile_), printedRule());
  EXPECT_EQ(std::filesystem::directory_iterator(rulesFolder_)->path(), rulesFile_)
      << "a temporary file left beside the rule";
}

// A write that fails part way (a full disk; here the file size limit, which
// fails the same write) leaves the old rule, and says why, not "run as root".
TEST_F(CliUdevRuleInstall, AFailedWriteLeavesTheOldRule) {
  test_support::writeBytes(rulesFile_, kOldRule);
  // 512 bytes at most per file, and the signal that would end the process ignored.
  const ProcessResult result =
      install({"/bin/sh", "-c", "ulimit -f 1; trap '' XFSZ; exec \"$@\"", "sh"}, rulesFile_);
  EXPECT_EQ(result.exitStatus, 74) << result.standardError;
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_TRUE(contains(result.standardError, "cannot write " + rulesFile_ + ": File too large"))
      << result.standardError;
  EXPECT_FALSE(contains(result.standardError, "root")) << result.standardError;
  EXPECT_EQ(test_support::readBytes(rulesFile_), kOldRule);
  EXPECT_EQ(std::filesystem::directory_iterator(rulesFolder_)->path(), rulesFile_)
      << "a temporary file left beside the rule";
}

TEST_F(CliUdevRuleInstall, AMissingFolderIsNamedNotBlamedOnRights) {
  const std::string rulesFile = folder_.file("no-such-folder/70-tavrel-isp.rules");
  const ProcessResult result = install({}, rulesFile);
  EXPECT_EQ(result.exitStatus, 74);
  EXPECT_TRUE(contains(result.standardError, rulesFile + ": No such file or directory"))
      << result.standardError;
  EXPECT_FALSE(contains(result.standardError, "root")) << result.standardError;
}

// A user who may not write the rule is told to run the command as root, and
// the rule there stays. As root, the test runs the command as nobody.
TEST_F(CliUdevRuleInstall, AUserWithoutRightsIsToldToRunItAsRoot) {
  std::vector<std::string> asAnotherUser;
  if (::geteuid() == 0) {
    if (!std::filesystem::exists("/usr/bin/setpriv")) GTEST_SKIP() << "no setpriv to leave root";
    asAnotherUser = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    std::filesystem::permissions(folder_.path(), std::filesystem::perms(0755));
    test_support::writeBytes(rulesFile_, kOldRule);  // root's, as in /etc/udev/rules.d
  } else {
    std::filesystem::permissions(rulesFolder_, std::filesystem::perms(0555));
  }
  const ProcessResult result = install(asAnotherUser, rulesFile_);
  std::filesystem::permissions(rulesFolder_, std::filesystem::perms(0755));
  EXPECT_EQ(result.exitStatus, 74) << result.standardError;
  EXPECT_TRUE(contains(result.standardError, rulesFile_)) << result.standardError;
  EXPECT_TRUE(contains(result.standardError, "; run the command as root (sudo)"))
      << result.standardError;
  if (::geteuid() == 0) {
    EXPECT_EQ(test_support::readBytes(rulesFile_), kOldRule);
  } else {
    EXPECT_FALSE(std::filesystem::exists(rulesFile_));
  }
}

}  // namespace
}  // namespace clitest

namespace clitest {
namespace {

// `sudo tavrel-isp udev-rule --install` is for the user who typed it: their
// settings, said with the file's name, never root's. As root, with sudo's
// variables for nobody; the copy beside its Config.ini reads the same file for
// every user, which the note must name.
TEST_F(CliUdevRule, ThroughSudoTheInvokingUsersSettingsAreReadAndNamed) {
  const passwd* nobody = ::getpwnam("nobody");
  if (::geteuid() != 0 || nobody == nullptr) GTEST_SKIP() << "needs root and the user nobody";
  const std::string program = copyTavrelIspTo(folder_.path());
  const std::string settings = config(kKeyboard);
  const std::string uid = std::to_string(nobody->pw_uid);
  const auto run = [&](const std::string& sudoUid, std::vector<std::string> extra) {
    std::vector<std::string> arguments = {"SUDO_USER=nobody", "SUDO_UID=" + sudoUid, program,
                                          "udev-rule"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return runTavrelIspIn(folder_.path(), arguments, "/usr/bin/env");
  };
  const ProcessResult forNobody = run(uid, {});
  EXPECT_EQ(forNobody.exitStatus, 0) << forNobody.standardError;
  EXPECT_TRUE(contains(forNobody.standardOutput, kFirmwareMatch)) << forNobody.standardOutput;
  EXPECT_TRUE(contains(forNobody.standardError,
                       "run through sudo by nobody: reading nobody's settings, " + settings))
      << forNobody.standardError;
  // What sudo did not say, and a file named on the command line, are taken as they are.
  for (const auto& [sudoUid, extra] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"4242", {}}, {uid, {"--config", noConfig(), "--chip", "SN8F2251"}}}) {
    const ProcessResult other = run(sudoUid, extra);
    EXPECT_EQ(other.exitStatus, 0) << other.standardError;
    EXPECT_FALSE(contains(other.standardError, "through sudo")) << other.standardError;
  }
}

}  // namespace
}  // namespace clitest
