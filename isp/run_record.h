// What one run needs: filled by SnxISP_StartISP before the worker starts and
// read by the worker, the working functions and the programming sequences.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "isp/command_channel.h"

namespace isp {

struct RunRecord {
  int32_t deviceMask = 0;       // bit i = program device table entry i
  int32_t series = 0;
  int32_t deviceNumber = 0;     // 1-based, of the device being worked on
  int32_t packetWait = 0;       // W_p, ms
  int32_t eraseStepWait = 0;    // W_e, ms
  int32_t extraPacketWait = 0;  // W_x, ms; never set
  CommandChannel* channel = nullptr;
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  const std::array<uint8_t, 4>* passwordBytes = nullptr;
  int32_t codeSecurityLevel = 0;
  uint8_t* image = nullptr;  // the SN8 or the HEX image area
};

constexpr std::size_t kBootPageSize = 512;

// Fields of the ISP context that the worker owns.
struct WorkerState {
  RunRecord run;
  std::array<uint8_t, 4> deviceVersionAnswer{};
  std::array<uint8_t, 4> secondVersionValue{};
  std::array<uint8_t, 4> versionStamp{};
  std::array<char, 104> statusText{};
  int64_t startTimeMs = 0;
  std::vector<int64_t> elapsedMs;  // after each device position
  int64_t totalTimeMs = 0;
  // The SN8F2267D boot page (words 0x0F00 to 0x0FFF), loaded from a file the
  // user supplies; the boot page sequence fills in its last words per device.
  std::array<uint8_t, kBootPageSize> bootPage{};
  bool bootPageLoaded = false;
};

}  // namespace isp
