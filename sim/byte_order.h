// Little-endian fields of requests, answers and images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace sim {

// Low byte first: 34 12 reads as 0x1234. Both bytes must lie inside the span; nothing checks it.
inline uint16_t le16(std::span<const uint8_t> bytes, std::size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

inline uint32_t le32(std::span<const uint8_t> bytes, std::size_t at) {
  // Each half is widened before the shift, so a high half of 0x8000 or more does not overflow a
  // signed int.
  return uint32_t{le16(bytes, at)} | uint32_t{le16(bytes, at + 2)} << 16;
}

inline void putLe16(std::span<uint8_t> bytes, std::size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

inline void putLe32(std::span<uint8_t> bytes, std::size_t at, uint32_t value) {
  putLe16(bytes, at, static_cast<uint16_t>(value));
  putLe16(bytes, at + 2, static_cast<uint16_t>(value >> 16));
}

}  // namespace sim
