// The update itself: the update page's logic on the command's own poll loop,
// with the progress on the display, a label for each keyboard it reaches,
// and every keyboard's result in the report.
#pragma once

#include <vector>

#include "cli/flash_report.h"
#include "cli/flash_session.h"

namespace cli {

void runFlashUpdate(FlashSession& session);

// Each keyboard of the engine's last run, in the order it was programmed.
std::vector<DeviceOutcome> runDeviceOutcomes();

}  // namespace cli
