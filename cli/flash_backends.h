// The second step of a flash: the keyboards it talks to, simulated, replayed
// or real, recorded when asked and narrowed to one with --device; then the
// identifiers they must answer to, and the SN8F2267D boot page when there is one.
#pragma once

#include "cli/flash_session.h"

namespace cli {

bool stackFlashBackends(FlashSession& session);

}  // namespace cli
