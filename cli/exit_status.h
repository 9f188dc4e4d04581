// Exit statuses of tavrel-isp.
#pragma once

#include "isp/snxisp.h"

namespace cli {

constexpr int kExitPassed = 0;
// 1 to 38: the engine's error code of a failed update or a failed start.
// The engine's codes for no keyboard found and an image that cannot be loaded
// (of either format) also end the commands that stop before the engine does.
constexpr int kExitNoDevice = isp::codeOf(isp::IspError::DeviceNotFound);
constexpr int kExitLoadFailed = isp::codeOf(isp::IspError::LoadImageFailed);
constexpr int kExitUsage = 64;          // wrong or missing arguments or settings
constexpr int kExitReplayDiffers = 65;  // a --replay run left the recorded session's order
constexpr int kExitJournal = 73;        // the results journal cannot be opened, written or read
constexpr int kExitCannotWrite = 74;    // an output file (trace, record, rule) cannot be written
constexpr int kExitInterrupted = 130;   // stopped by a second Ctrl-C (128 + SIGINT)

}  // namespace cli
