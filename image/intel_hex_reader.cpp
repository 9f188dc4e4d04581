#include "image/intel_hex_reader.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <string_view>

#include "image/hex_record.h"
#include "image/hex_text.h"
#include "image/image_sums.h"

namespace image {
namespace {

constexpr uint8_t kErasedByte = 0xFF;
constexpr std::size_t kSmallImageLength = 4096;
constexpr std::size_t kSmallImageTagOffset = 0x1FC;
constexpr std::array<uint8_t, 4> kSmallImageTag = {0x88, 0x16, 0x71, 0x54};
// Old tools end text files with a DOS end-of-file mark, which text-mode readers stop at.
constexpr char kDosEndOfFile = '\x1A';

// Room for the longest record and some trailing blanks; anything longer is no record.
constexpr std::size_t kLineCapacity = kLongestHexRecordLine + 64;

HexReadResult failure(HexArea area, uint32_t line, std::string reason) {
  std::fill(area.begin(), area.end(), kErasedByte);
  HexReadResult result;
  result.line = line;
  result.reason = std::move(reason);
  return result;
}

// Line ends may be CR LF, and blanks after a record carry nothing.
std::string_view withoutTrailingBlanks(std::string_view line) {
  const std::size_t end = line.find_last_not_of(" \t\r");
  return end == std::string_view::npos ? std::string_view{} : line.substr(0, end + 1);
}

// Places a record into the area; an empty text when it fits, else why it does not.
std::string applyRecord(const HexRecord& record, HexArea area, uint32_t& dataBytes) {
  const std::span<const uint8_t> data = record.data();
  switch (record.type()) {
    case kHexData: {
      if (record.address() + data.size() > area.size()) {
        return "data for addresses " + hexText(record.address(), 4) + " to " +
               hexText(static_cast<unsigned>(record.address() + data.size() - 1), 4) +
               " runs past the 64 KB image (last address 0xFFFF)";
      }
      std::copy(data.begin(), data.end(), area.begin() + record.address());
      dataBytes += static_cast<uint32_t>(data.size());
      return {};
    }
    case kHexExtendedSegmentAddress:
    case kHexExtendedLinearAddress: {
      if (data.size() != 2) {
        return "an extended address record holds 2 bytes, this one " + std::to_string(data.size());
      }
      if (data[0] != 0 || data[1] != 0) {
        return "the extended address " + hexText(data[0] << 8u | data[1], 4) +
               " would place data above the first 64 KB, which is all this image holds";
      }
      return {};
    }
    case kHexStartSegmentAddress:
    case kHexStartLinearAddress:
      return {};  // a start address means nothing to a flash image
    default:
      return "record type " + hexText(record.type(), 2) + " is no Intel HEX record type";
  }
}

HexReadResult finish(HexArea area, uint32_t dataBytes) {
  HexReadResult result;
  result.ok = true;
  result.dataBytes = dataBytes;
  const bool small =
      std::equal(kSmallImageTag.begin(), kSmallImageTag.end(), area.begin() + kSmallImageTagOffset);
  result.length = small ? kSmallImageLength : kHexAreaSize;
  result.checksum = wordSum(area.data(), result.length);
  return result;
}

}  // namespace

HexReadResult readIntelHex(std::istream& text, HexArea area) {
  std::fill(area.begin(), area.end(), kErasedByte);
  std::array<char, kLineCapacity + 1> buffer{};
  uint32_t lineNumber = 0;
  uint32_t dataBytes = 0;
  HexRecord record;
  while (true) {
    text.getline(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto extracted = static_cast<std::size_t>(text.gcount());
    if (text.bad()) return failure(area, lineNumber + 1, "the file could not be read");
    if (extracted == 0 && text.eof()) break;
    ++lineNumber;
    if (text.fail()) {
      return failure(area, lineNumber,
                     "the line is longer than any record (" +
                         std::to_string(kLongestHexRecordLine) + " characters)");
    }
    // The line end is counted as extracted but not stored; a last line may lack it.
    const std::size_t length = text.eof() ? extracted : extracted - 1;
    const std::string_view line = withoutTrailingBlanks({buffer.data(), length});
    if (line.empty()) continue;
    if (line.front() == kDosEndOfFile) break;
    std::string fault = parseHexRecord(line, record);
    if (!fault.empty()) return failure(area, lineNumber, std::move(fault));
    if (record.type() == kHexEndOfFile) break;
    std::string misfit = applyRecord(record, area, dataBytes);
    if (!misfit.empty()) return failure(area, lineNumber, std::move(misfit));
  }
  if (dataBytes == 0) return failure(area, 0, "the file holds no data bytes");
  return finish(area, dataBytes);
}

HexReadResult readIntelHexFile(const std::filesystem::path& file, HexArea area) {
  std::ifstream stream(file, std::ios::in | std::ios::binary);
  if (!stream.is_open()) {
    // The name as UTF-8, the messages' text, on every system.
    const std::u8string name = file.u8string();
    const std::string reason =
        "cannot open '" + std::string(name.begin(), name.end()) + "' for reading";
    return failure(area, 0, reason + ": check that it exists and that this user may read it");
  }
  return readIntelHex(stream, area);
}

}  // namespace image
