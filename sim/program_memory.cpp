/*
 * Keeps the simulated flash as a byte array that starts out erased, with the boot areas filled in
 * by the constructor. After that, erase, program and store are the ways to change it, and each
 * tests byte by byte for the boot areas. Offsets count bytes, and ranges leave out their end.
 */
#include "sim/program_memory.h"

#include <algorithm>

namespace sim {

ProgramMemory::ProgramMemory(const ChipLayout& layout)
    : bytes_(layout.memoryBytes, 0xFF), bootAreas_(layout.bootAreas) {
  const std::vector<uint8_t> boot = bootAreaContent(layout);
  // The boot content holds the areas back to back, so this index runs on from one area to the
  // next.
  std::size_t next = 0;
  for (const ByteRange& area : bootAreas_) {
    for (uint32_t offset = area.begin; offset < area.end; ++offset) bytes_[offset] = boot[next++];
  }
}

bool ProgramMemory::isBootByte(uint32_t offset) const {
  return std::any_of(bootAreas_.begin(), bootAreas_.end(),
                     [offset](const ByteRange& area) { return area.contains(offset); });
}

void ProgramMemory::erase(uint32_t begin, uint32_t end) {
  end = std::min(end, size());
  for (uint32_t offset = begin; offset < end; ++offset) {
    if (!isBootByte(offset)) bytes_[offset] = 0xFF;
  }
}

void ProgramMemory::program(uint32_t offset, std::span<const uint8_t> data) {
  for (std::size_t i = 0; i < data.size() && offset + i < size(); ++i) {
    const auto at = static_cast<uint32_t>(offset + i);
    // Programming 0x3C over 0xF0 leaves 0x30; only an erase or store can set a bit again.
    if (!isBootByte(at)) bytes_[at] &= data[i];
  }
}

void ProgramMemory::store(uint32_t offset, std::span<const uint8_t> data) {
  for (std::size_t i = 0; i < data.size() && offset + i < size(); ++i) {
    const auto at = static_cast<uint32_t>(offset + i);
    if (!isBootByte(at)) bytes_[at] = data[i];
  }
}

uint16_t ProgramMemory::byteSum(uint32_t begin, uint32_t end) const {
  end = std::min(end, size());
  uint32_t sum = 0;
  for (uint32_t offset = begin; offset < end; ++offset) sum += bytes_[offset];
  // The cast keeps the sum modulo 65536.
  return static_cast<uint16_t>(sum);
}

uint16_t ProgramMemory::wordSum(uint32_t begin, uint32_t end) const {
  end = std::min(end, size());
  uint32_t sum = 0;
  // A single byte left at the end of the range is not counted.
  for (uint32_t offset = begin; offset + 1 < end; offset += 2) {
    sum += uint32_t{bytes_[offset]} | uint32_t{bytes_[offset + 1]} << 8;
  }
  return static_cast<uint16_t>(sum);
}

uint32_t ProgramMemory::read32(uint32_t offset) const {
  uint32_t value = 0;
  for (uint32_t i = 0; i < 4; ++i) {
    // A read that starts two bytes before the end returns those bytes in the low half and 0xFFFF
    // in the high half.
    const uint32_t byte = offset + i < size() ? bytes_[offset + i] : 0xFFu;
    value |= byte << (8 * i);
  }
  return value;
}

void ProgramMemory::write32(uint32_t offset, uint32_t value) {
  const std::array<uint8_t, 4> bytes = {
      static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
      static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  store(offset, bytes);
}

}  // namespace sim
