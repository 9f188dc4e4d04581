// flash --parallel: every qualifying keyboard at the same time, one process
// per keyboard (this program again, with --device PATH --json), and one
// summary of them all.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/flash_command.h"
#include "cli/flash_report.h"

namespace cli {

// The exit status is 0 when all passed, else the first failure's (in the
// order of `keyboards`). With `journal`, each child journals its keyboard
// there; the summary counts their rows.
FlashReport flashInParallel(const FlashOptions& options, const std::vector<std::string>& keyboards,
                            const std::string& chip, const std::optional<std::string>& journal);

}  // namespace cli
