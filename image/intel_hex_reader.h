// Reads an Intel HEX image of a 32-bit chip's flash (the first 64 KB) into a byte area, or says
// precisely why the text is no sound image. A damaged file never becomes image bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <span>
#include <string>

#include "image/image_buffer.h"

namespace image {

using HexArea = std::span<uint8_t, kHexAreaSize>;

struct HexReadResult {
  bool ok = false;
  uint32_t length = 0;     // 4096 for an image with the small-image tag, else 65536
  uint16_t checksum = 0;   // 16-bit sum of the little-endian words of `length` bytes
  uint32_t dataBytes = 0;  // data bytes the records carried
  uint32_t line = 0;       // when not ok: the 1-based line at fault, 0 for the file as a whole
  std::string reason;      // when not ok: what is wrong there
};

// Reads records from `text` into `area` (byte i = flash address i; addresses no record names hold
// 0xFF). Lines are read whole up to the end-of-file record, a DOS end-of-file mark or the end of
// the text; a last line needs no line end. On failure `area` is all 0xFF.
HexReadResult readIntelHex(std::istream& text, HexArea area);

// The same from `file` (built by the caller: platform::pathFromUtf8 for UTF-8 text); a file that
// cannot be opened fails with line 0 and its name.
HexReadResult readIntelHexFile(const std::filesystem::path& file, HexArea area);

}  // namespace image
