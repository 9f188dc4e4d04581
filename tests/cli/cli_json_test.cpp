// What scripts read: every command that prints JSON prints one value, and
// every object in it a script handles names the schema's version.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "temporary_folder.h"
#include "tests/cli/cli_process.h"

namespace clitest {
namespace {

using nlohmann::json;

TEST(CliJson, EveryDocumentNamesItsSchemaVersion) {
  test_support::TemporaryFolder folder;
  const std::string config = folder.file("Config.ini");
  test_support::writeBytes(config, "[SETTING]\nChipName=SN8F2251\n");
  const std::string journal = folder.file("Results.db");
  // The flash first: it leaves the row the results commands read.
  const std::vector<std::vector<std::string>> commands = {
      {"flash", "--config", config, "--simulate", "--virtual-clock", "--json"},
      {"results", "--journal", journal, "--json"},
      {"results", "stats", "--journal", journal, "--json"},
      {"list", "--config", config, "--simulate", "--json"},
      {"chips", "--json"},
  };
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(command[0] + " " + command[1]);
    const ProcessResult result = runTavrelIsp(command);
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    const json document = json::parse(result.standardOutput);  // one value, or it throws
    const json& object = document.is_array() ? document.at(0) : document;
    EXPECT_EQ(
        object.contains("schema_version") ? object["schema_version"] : object["schemaVersion"], 1)
        << result.standardOutput;
  }
}

TEST(CliJson, ListAndChipsSayWhatTheirTextSays) {
  test_support::TemporaryFolder folder;
  const std::string config = folder.file("Config.ini");
  test_support::writeBytes(config, "");
  const json list = json::parse(
      runTavrelIsp({"list", "--config", config, "--simulate", "--chip", "SN8F2251", "--json"})
          .standardOutput);
  EXPECT_EQ(list["chip"], "SN8F2251");
  ASSERT_EQ(list["interfaces"].size(), 1u) << list;
  EXPECT_EQ(list["interfaces"][0]["path"], "simulated/keyboard0/interface0");
  EXPECT_EQ(list["interfaces"][0]["vendorId"], "0C45");
  EXPECT_EQ(list["interfaces"][0]["taken"], true);
  EXPECT_TRUE(list["interfaces"][0]["notTakenReason"].is_null());

  // No keyboard: the object all the same, with no interface, and status 7.
  const ProcessResult none =
      runTavrelIsp({"list", "--config", config, "--chip", "SN8F2251", "--json"},
                   {"TAVREL_SYSTEM_ROOT=" + folder.path()});
  EXPECT_EQ(none.exitStatus, 7);
  EXPECT_EQ(json::parse(none.standardOutput)["interfaces"], json::array());

  const ProcessResult text = runTavrelIsp({"chips"});
  const json chips = json::parse(runTavrelIsp({"chips", "--json"}).standardOutput)["chips"];
  std::string names;
  for (const json& name : chips) names += name.get<std::string>() + "\n";
  EXPECT_EQ(names, text.standardOutput);
}

}  // namespace
}  // namespace clitest
