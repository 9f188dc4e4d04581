// The shared in-memory firmware image that the programming sequences read.
#pragma once

#include <array>
#include <cstdint>

namespace image {

constexpr std::size_t kSn8AreaSize = 0x8400;  // program memory of the largest SN8 chip
constexpr std::size_t kHexAreaSize = 65536;   // flash of the largest 32-bit chip

struct ImageBuffer {
  std::array<uint8_t, kSn8AreaSize> sn8{};  // 16-bit little-endian words from word 0
  std::array<uint8_t, kHexAreaSize> hex{};  // byte i = flash address i
  uint32_t length = 0;     // bytes of image data last loaded
  uint16_t checksum = 0;   // checksum of the last successful load
  bool loaded = false;     // an SN8 image was loaded for the current chip name
  bool hexLoaded = false;  // an Intel HEX image was loaded for the current chip name
};

}  // namespace image
