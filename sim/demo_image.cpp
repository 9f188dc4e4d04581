/*
 * Builds repeatable firmware images from a seed. The chip name selects series and layout, and the
 * series selects the format: Intel HEX for wide chips, a 256-byte text header followed by raw
 * memory for the others. Memory is filled with synthetic code first and the fixed fields are
 * written over it, an order that must hold or the fill would destroy them. The boot page is made
 * the same way, apart from any image.
 */
#include "sim/demo_image.h"

#include <algorithm>
#include <random>

#include "sim/byte_order.h"
#include "sim/chip_model.h"

namespace sim {
namespace {

constexpr std::size_t kSn8HeaderBytes = 256;
constexpr std::size_t kHexRecordBytes = 16;

// Synthetic user code: mt19937 is specified to the bit, so a seed gives the
// same image everywhere.
void fillSynthetic(std::vector<uint8_t>& memory, uint32_t begin, uint32_t end, uint32_t seed) {
  std::mt19937 generator(seed);
  for (uint32_t offset = begin; offset < end; offset += 4) {
    const uint32_t value = generator();
    // Each number gives four bytes, lowest first. The inner limit cuts the last one short: a
    // 10-byte range draws three numbers and uses two bytes of the third.
    for (uint32_t i = 0; i < 4 && offset + i < end; ++i) {
      memory[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
  }
}

void placeBootAreas(std::vector<uint8_t>& memory, const ChipLayout& layout) {
  const std::vector<uint8_t> content = bootAreaContent(layout);
  auto next = content.begin();
  for (const ByteRange& area : layout.bootAreas) {
    std::copy_n(next, area.size(), memory.begin() + area.begin);
    // The content is one run of bytes for all areas, so the second area continues where the first
    // stopped. Empty areas take nothing.
    next += area.size();
  }
}

std::string hexByte(uint8_t value) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[value >> 4], kDigits[value & 0xF]};
}

// Data records of 16 bytes with 16-bit addresses, then the end record.
std::string intelHex(const std::vector<uint8_t>& memory) {
  std::string text;
  // Addresses have 16 bits and no extended address records are written, so memory may be at most
  // 0x10000 bytes, the size of the largest layout.
  for (std::size_t address = 0; address < memory.size(); address += kHexRecordBytes) {
    const std::size_t count = std::min(kHexRecordBytes, memory.size() - address);
    const std::array<uint8_t, 4> head = {static_cast<uint8_t>(count),
                                         static_cast<uint8_t>(address >> 8),
                                         static_cast<uint8_t>(address), 0x00};
    unsigned sum = 0;
    text += ':';
    for (const uint8_t byte : head) {
      text += hexByte(byte);
      sum += byte;
    }
    for (std::size_t i = 0; i < count; ++i) {
      text += hexByte(memory[address + i]);
      sum += memory[address + i];
    }
    // The negated sum makes all bytes of a record add up to zero modulo 256, as in the end record,
    // where 01 and FF do.
    text += hexByte(static_cast<uint8_t>(-sum)) + "\n";
  }
  return text + ":00000001FF\n";
}

DemoImage sn32Image(const DemoImageRequest& request, const ChipLayout& layout,
                    const std::string& chip) {
  DemoImage image;
  image.hexFormat = true;
  image.memory.assign(layout.memoryBytes, 0xFF);
  fillSynthetic(image.memory, 0, layout.memoryBytes, request.seed);
  // The bytes 88 16 71 54 at 0x1FC mark a 4 KB image; keep them from
  // appearing by chance.
  constexpr std::array<uint8_t, 4> kSmallImageTag = {0x88, 0x16, 0x71, 0x54};
  if (std::equal(kSmallImageTag.begin(), kSmallImageTag.end(), image.memory.begin() + 0x1FC)) {
    image.memory[0x1FC] ^= 0x01;
  }
  const std::string text = intelHex(image.memory);
  image.file.assign(text.begin(), text.end());
  image.suggestedFileName = chip + "-seed" + std::to_string(request.seed) + ".hex";
  return image;
}

DemoImage sn8Image(const DemoImageRequest& request, int series, const ChipLayout& layout,
                   const std::string& chip) {
  DemoImage image;
  image.memory.assign(layout.memoryBytes, 0xFF);
  // Bytes outside the programmed part of the checksum range stay 0xFF. On some layouts a boot area
  // lies inside the filled range, so the boot bytes must follow.
  fillSynthetic(image.memory, layout.programStart, layout.checksumBytes, request.seed);
  // The chip's boot bytes, as every image for it carries them.
  placeBootAreas(image.memory, layout);
  const std::array<uint8_t, 4> stamp =
      request.versionStamp.value_or(defaultVersionStamp(series, request.variant));
  // In the SN8 layouts the stamp and the options lie beyond the checksum range, so changing them
  // leaves the user code checksum as it was.
  std::copy(stamp.begin(), stamp.end(), image.memory.begin() + layout.versionWord * 2);
  const std::array<uint32_t, 2> options =
      request.codeOptions.value_or(std::array<uint32_t, 2>{0xFFFFFFFF, 0xFFFFFFFF});
  putLe32(image.memory, layout.optionWord * 2u, options[0]);
  // The security byte is bits 16 to 23 of this second value: 0xFFBDFFFF stores 0xBD there. The
  // default of all ones leaves security off.
  putLe32(image.memory, layout.optionWord * 2u + 4u, options[1]);

  std::string header = chip + " \r\nSynthetic demo image, seed " + std::to_string(request.seed) +
                       ", variant " + std::to_string(request.variant) + "\r\n";
  // Pads to exactly 256 bytes, so memory offset 0 is always file offset 256.
  header.resize(kSn8HeaderBytes, '\0');
  image.file.assign(header.begin(), header.end());
  image.file.insert(image.file.end(), image.memory.begin(), image.memory.end());
  image.suggestedFileName = chip + "-seed" + std::to_string(request.seed) + ".sn8";
  return image;
}

}  // namespace

std::optional<DemoImage> makeDemoImage(const DemoImageRequest& request, std::string& error) {
  const std::optional<int> series = seriesOfChip(request.chipName);
  if (!series) {
    error = "unknown chip name \"" + request.chipName + "\"; give one such as SN8F2251 or SN32F24x";
    return std::nullopt;
  }
  std::string chip = request.chipName;
  // The lookup has already rejected an empty name, so back() is valid. The header adds its own
  // blank, and the file name must not contain one.
  if (chip.back() == ' ') chip.pop_back();
  const ChipLayout& layout = chipLayout(*series, request.variant);
  if (seriesModel(*series).wideCommands) return sn32Image(request, layout, chip);
  return sn8Image(request, *series, layout, chip);
}

std::vector<uint8_t> makeDemoBootPage(uint32_t seed) {
  // The last 16 bytes stay 0xFF: they are the place of the four option values on chips that keep
  // them in such a page.
  constexpr uint32_t kFilledBytes = kOptionPageBytes - 16;
  std::vector<uint8_t> page(kOptionPageBytes, 0xFF);
  fillSynthetic(page, 0, kFilledBytes, seed);
  // The USB IDs the boot loader enumerates with, where a descriptor would hold them.
  putLe16(page, kFilledBytes - 4, kBootLoaderVendorId);
  // Series 8 is SN8F2267D, so this depends on the row order of the series table. The IDs overwrite
  // synthetic bytes 492 to 495 and must follow the fill.
  putLe16(page, kFilledBytes - 2, seriesModel(8).productId);
  return page;
}

}  // namespace sim
