// tavrel-isp chips: the chip names --chip takes, one a line.
#include <cstdio>

#include "app/chip_catalog/chip_names.h"
#include "cli/exit_status.h"
#include "cli/info_commands.h"

namespace cli {

CLI::App* addChipsCommand(CLI::App& app) {
  return app.add_subcommand("chips", "List the chip names --chip takes (any letter case)");
}

int runChips() {
  for (const std::string& name : app::chipNames()) std::printf("%s\n", name.c_str());
  return kExitPassed;
}

}  // namespace cli
