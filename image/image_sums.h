// The two checksums of firmware images: the SN8 byte sum and the 16-bit word
// sum of flash images. Chips report the same sums, so the sequences verify
// with them too.
#pragma once

#include <cstddef>
#include <cstdint>

namespace image {

// Sum of `length` bytes, each unsigned, kept to 16 bits.
inline uint16_t byteSum(const uint8_t* bytes, std::size_t length) {
  uint32_t sum = 0;
  for (std::size_t i = 0; i < length; ++i) sum += bytes[i];
  return static_cast<uint16_t>(sum);
}

// Sum of the `length / 2` little-endian 16-bit words, kept to 16 bits.
inline uint16_t wordSum(const uint8_t* bytes, std::size_t length) {
  uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < length; i += 2) {
    sum += uint32_t{bytes[i]} | uint32_t{bytes[i + 1]} << 8;
  }
  return static_cast<uint16_t>(sum);
}

}  // namespace image
