// The ISP context: the engine's one process-wide state. It lives as long as
// the process; a run's worker writes progress, error code and, last of all,
// the done flag, which callers read with acquire order before the error code.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "isp/chip_tables.h"
#include "isp/command_channel.h"
#include "isp/device_table.h"
#include "isp/run_record.h"
#include "isp/snxisp.h"
#include "image/image_buffer.h"

namespace isp {

constexpr std::size_t kTextFieldSize = 260;  // 259 characters and a terminator

// The run-time part of a series row, filled by the worker for each device.
struct SeriesRunState {
  std::array<uint8_t, 2> versionBytes{};  // answer bytes 2 and 3 (byte 3 = variant)
  int32_t chipRow = 0;                    // chip parameter row in use
};

struct IspContext {
  std::atomic<uint16_t> errorCode{0};
  std::atomic<int32_t> progressPercent{0};
  std::atomic<uint8_t> doneFlag{0};

  std::array<char, kTextFieldSize> passwordText{};
  std::array<uint8_t, 4> passwordBytes{};  // packed BCD
  std::array<char, kTextFieldSize> chipName{};  // ends in one blank when set
  int32_t chipSeries = 0;
  bool chipNameValid = false;
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint32_t deviceSelectionMask = 0;
  int32_t codeSecurityLevel = 0;
  bool xtalCheck = false;

  DeviceTable devices;
  CommandChannel channel;
  image::ImageBuffer image;
  std::array<SeriesRunState, kSeriesCount> seriesRun{};
  WorkerState worker;
};

IspContext& ispContext();

// Puts every field back to its program-start value.
void resetIspContext();

// Stores the error code; the only writer of it. Returns the code.
uint16_t SNX_SetError(uint32_t code);
inline uint16_t SNX_SetError(IspError error) {
  return SNX_SetError(codeOf(error));
}

// Records the error and answers false, so a failing step reads
// `return failWith(IspError::ChipEraseFailed);`.
inline bool failWith(IspError error) {
  SNX_SetError(error);
  return false;
}

// Checks the stored password text; when accepted sets the password bytes.
bool SNX_CheckPassword();

// Series of the chip-name row that equals `chipNameWithBlank`, 0 if none.
int32_t SNX_LookupSeries(const char* chipNameWithBlank);

}  // namespace isp
