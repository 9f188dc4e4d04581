// The engine's static tables: chip names, chip series and error messages.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "isp/snxisp.h"

namespace isp {

constexpr int kSeriesCount = 13;
constexpr uint16_t kLastErrorCode = codeOf(IspError::CodeOptionProgramFailed);

struct ChipNameRow {
  int32_t series;
  std::string_view name;  // stored with one trailing blank
};

extern const std::array<ChipNameRow, 33> kChipNames;

// The fixed part of a series row: one boot loader family.
struct SeriesInfo {
  std::string_view name;
  std::array<uint8_t, 2> chipId;           // first two bytes of the version answer
  std::array<uint8_t, 2> expectedVersion;  // bytes 2, 3 (series 9 to 11 must match)
  int32_t firstChipRow;                    // into the chip parameter table
  uint16_t bootLoaderVendorId;
  uint16_t bootLoaderProductId;
};

extern const std::array<SeriesInfo, kSeriesCount> kSeries;

extern const std::array<std::string_view, kLastErrorCode + 1> kErrorMessages;

// The row whose stored name equals `nameWithBlank` exactly (case matters).
std::optional<ChipNameRow> findChipName(std::string_view nameWithBlank);

// Payload length of the feature reports a series' boot loader speaks.
constexpr int payloadLengthForSeries(int32_t series) { return series > 8 ? 64 : 8; }

}  // namespace isp
