// The chip parameter table: what the programming sequences need to know of
// each chip family and variant. Addresses are 16-bit word addresses of
// program memory; lengths are in bytes.
#pragma once

#include <array>
#include <cstdint>

namespace isp {

struct ChipParameters {
  uint32_t fileSize;        // SN8 file size; SN32 rows: image size
  uint32_t checksumLength;  // bytes from byte 0 that the verify sums (8-bit rows)
  uint16_t versionStamp;    // word address of the firmware version stamp
  uint16_t optionWords;     // word address of the first of four option words
  uint8_t securityMask;     // bits of option word a+3's low byte that read 1 with security off
  uint8_t xtalMask;         // bits of the same byte that select the oscillator
  uint16_t blankChecksum;   // checksum of an erased chip (SN32: the erase answer's)
  uint16_t eraseStart;
  uint8_t eraseCount;
  uint16_t packetCount;     // 8-byte packets, or 64-byte packets for rows 12 to 15
  int eraseWaitMultiplier;  // SN32 rows: erase step waits per progress step
};

constexpr int kChipRowCount = 16;
extern const std::array<ChipParameters, kChipRowCount> kChipParameters;

// The SN8 file size of a series' chips (its first chip row's file size).
uint32_t sn8FileSizeForSeries(int32_t series);

}  // namespace isp
