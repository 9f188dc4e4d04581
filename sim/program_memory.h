// The chip's program memory as flash: erase sets bytes to 0xFF, programming
// can only clear bits, and the boot loader's own bytes never change.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "sim/chip_model.h"

namespace sim {

class ProgramMemory {
 public:
  explicit ProgramMemory(const ChipLayout& layout);

  uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

  // Erases [begin, end) clipped to the memory, except the boot areas.
  void erase(uint32_t begin, uint32_t end);
  // Programs `data` at `offset` (flash semantics: old AND new); bytes past the
  // end and inside the boot areas are left alone.
  void program(uint32_t offset, std::span<const uint8_t> data);
  // Sets bytes outright (preloaded content, code option rewrites); the boot
  // areas still keep their content.
  void store(uint32_t offset, std::span<const uint8_t> data);

  uint16_t byteSum(uint32_t begin, uint32_t end) const;  // clipped, kept to 16 bits
  uint16_t wordSum(uint32_t begin, uint32_t end) const;  // little-endian words
  uint32_t read32(uint32_t offset) const;                // little-endian; 0xFF past the end
  void write32(uint32_t offset, uint32_t value);

 private:
  bool isBootByte(uint32_t offset) const;
  std::vector<uint8_t> bytes_;
  std::array<ByteRange, 2> bootAreas_;
};

}  // namespace sim
