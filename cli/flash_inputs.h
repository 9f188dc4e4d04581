// The first step of a flash: what it works with, from the options laid over
// the settings: the chip and its series, the image and the ISP password.
#pragma once

#include "cli/flash_session.h"

namespace cli {

bool resolveFlashInputs(FlashSession& session);

}  // namespace cli
