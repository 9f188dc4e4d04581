// Small pieces every programming sequence uses.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "image/image_sums.h"
#include "isp/chip_parameters.h"
#include "isp/isp_context.h"
#include "isp/run_record.h"

namespace isp {

using image::byteSum;
using image::wordSum;

void setProgress(int32_t percent);

// The chip parameter row the worker chose for a series (the run's series).
const ChipParameters& chipRowForSeries(int32_t series);
const ChipParameters& chipRowInUse(const RunRecord& run);

uint32_t readLittleEndian32(const uint8_t* bytes);
void writeLittleEndian32(uint8_t* bytes, uint32_t value);

// Byte k (0 = lowest) of a 32-bit option value as the wire carries it.
constexpr uint8_t byteOf(uint32_t value, int k) { return static_cast<uint8_t>(value >> (8 * k)); }

// The image's two option values at the chip row's option words.
std::array<uint32_t, 2> imageOptionValues(const RunRecord& run, const ChipParameters& row);

// The oscillator check. `deviceOptions` is empty when reading them failed.
bool CheckXtalOption(const std::optional<std::array<uint32_t, 2>>& deviceOptions, int32_t series);

}  // namespace isp
