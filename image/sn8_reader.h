// Reads an SN8 file for a given chip: checks its size and the chip name in its header and puts its
// program memory into a byte area. Says which check failed, so callers can tell the user.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "image/sn8_source.h"

namespace image {

constexpr uint32_t kSn8HeaderSize = 256;

enum class Sn8Fault {
  None,
  Unreadable,  // cannot be opened or read, or no longer than its header
  NoChipName,  // no chip was named to check the file against
  NotForChip,  // the header does not name the chip, or the size is not the chip's
};

struct Sn8ReadResult {
  Sn8Fault fault = Sn8Fault::None;
  uint32_t length = 0;    // program bytes placed in the area (when no fault)
  uint16_t checksum = 0;  // their byte sum
  std::string reason;     // when faulty: which check failed, in words
};

// The chip and the size of its SN8 files.
struct Sn8Expectation {
  std::string_view chipName;  // with its trailing blank, as the header holds it
  uint32_t fileSize = 0;
};

// Checks in this order: size floor, chip named, header readable, chip name in the header before its
// first zero byte, file size; then reads the program bytes into `program`. Nothing past the largest
// program memory (`program.size()` + header) is read; a longer file fails the size check.
Sn8ReadResult readSn8Image(Sn8Source& source, std::optional<Sn8Expectation> expected,
                           std::span<uint8_t> program);

}  // namespace image
