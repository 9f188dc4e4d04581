// One Intel HEX record line: its fields, checked against the record's own byte count and checksum.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace image {

enum HexRecordType : uint8_t {
  kHexData = 0x00,
  kHexEndOfFile = 0x01,
  kHexExtendedSegmentAddress = 0x02,
  kHexStartSegmentAddress = 0x03,
  kHexExtendedLinearAddress = 0x04,
  kHexStartLinearAddress = 0x05,
};

// Bytes around a record's data: count, address high and low, type, checksum.
constexpr std::size_t kHexFieldBytes = 5;
constexpr std::size_t kLongestHexRecordBytes = 255 + kHexFieldBytes;
// Its line: a start character and two digits a byte.
constexpr std::size_t kLongestHexRecordLine = 1 + 2 * kLongestHexRecordBytes;

// A record's bytes as they stand in the line: count, address high and low, type, data, checksum.
struct HexRecord {
  std::array<uint8_t, kLongestHexRecordBytes> bytes{};

  uint8_t count() const { return bytes[0]; }
  uint16_t address() const { return static_cast<uint16_t>(bytes[1] << 8 | bytes[2]); }
  uint8_t type() const { return bytes[3]; }
  std::span<const uint8_t> data() const { return {bytes.data() + 4, count()}; }
};

// Parses one record line, its line end removed, into `record`. The first character is the start
// mark and is not read; every other character must be a hexadecimal digit (either case), the line
// must hold exactly the bytes its count says, and all bytes with the checksum must add up to 0.
// Returns an empty text for a sound record, else why the line is none.
std::string parseHexRecord(std::string_view line, HexRecord& record);

}  // namespace image
