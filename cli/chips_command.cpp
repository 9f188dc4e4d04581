// tavrel-isp chips: the chip names --chip takes, one a line, or one JSON object.
#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/chip_catalog/chip_names.h"
#include "cli/exit_status.h"
#include "cli/info_commands.h"
#include "cli/json_schema.h"

namespace cli {

// `json` is bound by reference and set during the parse, so it must still exist then.
CLI::App* addChipsCommand(CLI::App& app, bool& json) {
  CLI::App* command =
      app.add_subcommand("chips", "List the chip names --chip takes (any letter case)");
  command->add_flag("--json", json, "One JSON object with the names");
  return command;
}

int runChips(bool json) {
  if (json) {
    // Each inner pair starts with a string, so nlohmann builds an object rather than an array. Its
    // default object sorts the keys: "chips" is printed before "schemaVersion".
    const nlohmann::json object = {{"schemaVersion", kJsonSchemaVersion},
                                   {"chips", app::chipNames()}};
    std::printf("%s\n", object.dump().c_str());
    return kExitPassed;
  }
  for (const std::string& name : app::chipNames()) std::printf("%s\n", name.c_str());
  return kExitPassed;
}

}  // namespace cli
