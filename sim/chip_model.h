// What the simulated boot loader knows about each chip: the series it
// belongs to, how its program memory is laid out and which parts of that
// memory its own boot code occupies. Seen from the device, not the host.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace sim {

constexpr int kSeriesCount = 13;

struct ByteRange {
  uint32_t begin = 0;
  uint32_t end = 0;  // one past the last byte; begin == end is empty
  bool contains(uint32_t offset) const { return offset >= begin && offset < end; }
  uint32_t size() const { return end - begin; }
};

// One memory layout: a row of the chip parameter table as the chip itself
// lives it. Word addresses are 16-bit words of program memory.
struct ChipLayout {
  uint32_t memoryBytes;     // whole program memory (SN8 image size, SN32 flash)
  uint32_t checksumBytes;   // the user code checksum covers [0, checksumBytes)
  uint16_t versionWord;     // where images carry their version stamp
  uint16_t optionWord;      // first of the four code option words
  uint8_t securityMask;     // bits of option word +3 (low byte) set while security is off
  uint8_t xtalMask;         // oscillator bits in the same byte
  uint16_t blankChecksum;   // what a freshly erased chip reports
  uint32_t eraseUnitBytes;  // bytes one erase block covers
  uint16_t eraseStart;      // the host's chip erase request
  uint8_t eraseCount;
  uint16_t packetCount;   // the host's programming run
  uint32_t programStart;  // first byte the programming run writes
  // Bytes inside the checksum range that hold the boot loader's own code:
  // never erased, never written, and carried by every valid image.
  std::array<ByteRange, 2> bootAreas;
};

struct SeriesModel {
  std::string_view name;
  std::string_view chipNames;     // the chip names this boot loader serves, blank separated
  std::array<uint8_t, 2> chipId;  // first two bytes of the version answer
  uint8_t familyByte;             // SN32 only: byte 3 of the version answer
  uint16_t productId;             // USB product ID of the boot loader
  int payloadBytes;               // 8 or 64
  bool wideCommands;              // SN32: the 64-byte command forms
  uint8_t entryKey;               // last byte of the ISP entry request
  int firstLayout;                // index into the layout table
  int layoutCount;                // variants with their own layout
  int optionValues;               // 32-bit code option values the chip reads out
  uint16_t optionPageWord;        // option words live in an erasable page (0: none)
};

constexpr uint16_t kBootLoaderVendorId = 0x0C45;
constexpr uint32_t kOptionPageBytes = 512;

const SeriesModel& seriesModel(int series);
// The layout a chip of that series and variant uses; variants without a
// layout of their own use the series' first one.
const ChipLayout& chipLayout(int series, uint8_t variant);
int layoutIndex(int series, uint8_t variant);
const ChipLayout& layoutAt(int index);
constexpr int kLayoutCount = 16;

// Series of a chip name (with or without its trailing blank).
std::optional<int> seriesOfChip(std::string_view chipName);

// The content of the boot areas: chosen so that an erased chip reports the
// layout's blank checksum (see sim/README.md). One byte per boot area byte,
// areas in order.
std::vector<uint8_t> bootAreaContent(const ChipLayout& layout);

// The version answer a chip gives unless told otherwise: chip ID, 0, variant
// (SN32: chip ID, variant, family byte).
std::array<uint8_t, 4> defaultVersionStamp(int series, uint8_t variant);

// Byte offset of the first code option value the chip reads out (sub-index 0).
uint32_t optionReadOffset(const SeriesModel& series, const ChipLayout& layout);

}  // namespace sim
