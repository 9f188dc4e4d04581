// Small pieces every programming sequence uses.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "isp/chip_parameters.h"
#include "isp/run_record.h"

namespace isp {

// Records the error code and answers false, so a failing step reads
// `return failWith(17);`.
bool failWith(uint32_t errorCode);

void setProgress(int32_t percent);

// The chip parameter row the worker chose for a series (the run's series).
const ChipParameters& chipRowForSeries(int32_t series);
const ChipParameters& chipRowInUse(const RunRecord& run);

// Sum of `length` bytes, each unsigned, kept to 16 bits.
uint16_t byteSum(const uint8_t* bytes, std::size_t length);
// Sum of the `length / 2` little-endian 16-bit words, kept to 16 bits.
uint16_t wordSum(const uint8_t* bytes, std::size_t length);

uint32_t readLittleEndian32(const uint8_t* bytes);
void writeLittleEndian32(uint8_t* bytes, uint32_t value);

// Byte k (0 = lowest) of a 32-bit option value as the wire carries it.
constexpr uint8_t byteOf(uint32_t value, int k) { return static_cast<uint8_t>(value >> (8 * k)); }

// The image's two option values at the chip row's option words.
std::array<uint32_t, 2> imageOptionValues(const RunRecord& run, const ChipParameters& row);

// The oscillator check. `deviceOptions` is empty when reading them failed.
bool CheckXtalOption(const std::optional<std::array<uint32_t, 2>>& deviceOptions, int32_t series);

}  // namespace isp
