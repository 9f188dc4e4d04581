// Any text handed to the Intel HEX reader: an image is accepted whole, with
// the length and checksum its bytes give, or refused with a reason and an
// erased area. Nothing in between.
#include <algorithm>
#include <array>
#include <sstream>

#include "image/image_sums.h"
#include "image/intel_hex_reader.h"
#include "tests/fuzz/fuzz_checks.h"

namespace fuzz {

std::string checkIntelHex(Input input) {
  static std::array<uint8_t, image::kHexAreaSize> area;
  area.fill(0x5A);  // not the erased value, so a reader that skips its fill shows
  std::istringstream text(std::string(input.begin(), input.end()));
  const image::HexReadResult result = image::readIntelHex(text, area);

  if (!result.ok) {
    if (result.reason.empty()) return "refused without a reason";
    if (std::any_of(area.begin(), area.end(), [](uint8_t b) { return b != 0xFF; })) {
      return "refused, but the area holds bytes other than 0xFF";
    }
    const auto lines = static_cast<uint32_t>(std::count(input.begin(), input.end(), '\n'));
    if (result.line > lines + 1) return "refusal names a line past the end of the text";
    return {};
  }
  if (result.dataBytes == 0) return "accepted without data bytes";
  const bool tagged =
      area[0x1FC] == 0x88 && area[0x1FD] == 0x16 && area[0x1FE] == 0x71 && area[0x1FF] == 0x54;
  if (result.length != (tagged ? 4096u : 65536u))
    return "length does not follow the small-image tag";
  if (result.checksum != image::wordSum(area.data(), result.length)) {
    return "checksum is not the word sum of the image";
  }
  return {};
}

}  // namespace fuzz
