// Exit statuses of tavrel-isp.
#pragma once

namespace cli {

constexpr int kExitPassed = 0;
// 1 to 38: the engine's error code of a failed update or a failed start.
constexpr int kExitNoDevice = 7;        // as the engine's "Can't Find USB HID Device!!"
constexpr int kExitLoadFailed = 5;      // an image that cannot be loaded
constexpr int kExitUsage = 64;          // wrong or missing arguments or settings
constexpr int kExitReplayDiffers = 65;  // a --replay run left the recorded session's order
constexpr int kExitJournal = 73;        // the results journal cannot be opened, written or read
constexpr int kExitCannotWrite = 74;    // an output file (trace, record, rule) cannot be written
constexpr int kExitInterrupted = 130;   // stopped by a second Ctrl-C (128 + SIGINT)

}  // namespace cli
