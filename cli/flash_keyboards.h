// The third step of a flash: the keyboards' ISP interfaces, waited for when
// asked, each of which this user must be allowed to open.
#pragma once

#include "cli/flash_session.h"

namespace cli {

bool findFlashKeyboards(FlashSession& session);

}  // namespace cli
