/*
 * Reads an SN8 image into a buffer supplied by the caller and reports the outcome as a result with
 * a fault kind and a readable reason. It works only from its arguments: the source, the expected
 * chip and file size, and the program area. Size, chip name and header are checked before any
 * program byte is read, so a file refused by those checks leaves the caller's buffer untouched.
 * The checksum is the 16-bit byte sum of the program without its header.
 */
#include "image/sn8_reader.h"

#include <algorithm>
#include <array>

#include "image/image_sums.h"

namespace image {
namespace {

Sn8ReadResult fault(Sn8Fault kind, std::string reason) {
  Sn8ReadResult result;
  result.fault = kind;
  result.reason = std::move(reason);
  return result;
}

// The header's text up to its first zero byte.
std::string_view headerText(std::span<const uint8_t> header) {
  // Without a zero byte the search ends at the header's end, so the whole header counts as text.
  const auto end = std::find(header.begin(), header.end(), uint8_t{0});
  return {reinterpret_cast<const char*>(header.data()),
          static_cast<std::size_t>(end - header.begin())};
}

// The start of the header as the user would read it, for the message.
std::string headerPreview(std::string_view text) {
  std::string preview;
  // Takes at most 40 characters and shows unprintable ones as dots, which keeps the message on one
  // line.
  for (const char c : text.substr(0, 40)) preview += (c >= 0x20 && c < 0x7F) ? c : '.';
  return preview.empty() ? "no text" : "\"" + preview + "\"";
}

// For messages only; the header search uses the name with its blanks.
std::string trimmed(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return std::string(name);
}

}  // namespace

Sn8ReadResult readSn8Image(Sn8Source& source, std::optional<Sn8Expectation> expected,
                           std::span<uint8_t> program) {
  const std::optional<uint64_t> fullSize = source.size();
  if (!fullSize) return fault(Sn8Fault::Unreadable, source.unreadableReason());
  if (*fullSize <= kSn8HeaderSize) {
    return fault(Sn8Fault::Unreadable,
                 "it holds " + std::to_string(*fullSize) +
                     " bytes, no more than the 256-byte header of an SN8 file");
  }
  // With a 1000-byte program area the limit is 1256, so a 5000-byte file counts as 1256. The cap
  // also keeps the later first() call within the area.
  const uint64_t largest = program.size() + kSn8HeaderSize;
  const auto size = static_cast<uint32_t>(std::min<uint64_t>(*fullSize, largest));
  if (!expected || expected->chipName.empty()) {
    return fault(Sn8Fault::NoChipName, "no chip was named to check the file against");
  }
  const std::string chip = trimmed(expected->chipName);

  std::array<uint8_t, kSn8HeaderSize> header{};
  if (!source.read(0, header)) return fault(Sn8Fault::Unreadable, "its header cannot be read");
  // This view points into the local header array and is valid only while that array lives.
  const std::string_view text = headerText(header);
  if (text.find(expected->chipName) == std::string_view::npos) {
    return fault(Sn8Fault::NotForChip, "its header does not name the chip " + chip +
                                           " (it begins with " + headerPreview(text) + ")");
  }
  if (size != expected->fileSize) {
    // Built from the uncapped size, so the message does not present the capped figure as the
    // file's real length.
    const std::string actual =
        *fullSize > largest ? "more than " + std::to_string(largest) : std::to_string(*fullSize);
    return fault(Sn8Fault::NotForChip, "it holds " + actual + " bytes; an SN8 file for " + chip +
                                           " holds " + std::to_string(expected->fileSize));
  }
  const std::span<uint8_t> area = program.first(size - kSn8HeaderSize);
  if (!source.read(kSn8HeaderSize, area)) {
    return fault(Sn8Fault::Unreadable, "its program bytes cannot be read");
  }
  Sn8ReadResult result;
  result.length = static_cast<uint32_t>(area.size());
  result.checksum = byteSum(area.data(), area.size());
  return result;
}

}  // namespace image
