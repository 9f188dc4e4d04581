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

// Stopped by a second stopping signal: 128 + its number, as a shell reports a
// program that signal ended (130 for Ctrl-C, 143 for SIGTERM, 129 for SIGHUP).
constexpr int exitStatusAfterSignal(int signal) {
  return 128 + signal;
}

}  // namespace cli
