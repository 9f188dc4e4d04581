// Any bytes handed to the in-memory SN8 loader after a chip name: either the
// chip's own file is loaded whole, with the checksum of its program memory,
// or the load fails with the error code of its first failed check and leaves
// no image behind.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "image/image_sums.h"
#include "isp/chip_parameters.h"
#include "isp/chip_tables.h"
#include "isp/isp_context.h"
#include "isp/snxisp.h"
#include "tests/fuzz/fuzz_checks.h"

namespace fuzz {
namespace {

constexpr std::size_t kHeaderSize = 256;

bool headerNames(Input file, std::string_view nameWithBlank) {
  const Input header = file.first(std::min(file.size(), kHeaderSize));
  const auto end = std::find(header.begin(), header.end(), uint8_t{0});
  const std::string_view text(reinterpret_cast<const char*>(header.data()),
                              static_cast<std::size_t>(end - header.begin()));
  return text.find(nameWithBlank) != std::string_view::npos;
}

}  // namespace

std::string checkSn8Buffer(Input input) {
  if (input.empty()) return {};
  isp::resetIspContext();
  const isp::ChipNameRow& chip = isp::kChipNames[input[0] % isp::kChipNames.size()];
  std::string name(chip.name);
  name.pop_back();  // the table keeps the trailing blank; callers give the bare name
  if (!SnxISP_SetChipName(name.c_str())) return "a chip name of the table was refused";

  const Input file = input.subspan(1);
  const auto length = static_cast<uint32_t>(file.size());
  const bool loaded = SnxISP_LoadBuffer(file.data(), length) != 0;
  const isp::IspContext& context = isp::ispContext();
  const uint16_t error = SnxISP_GetErrorCode();

  if (!loaded) {
    if (context.image.loaded || SnxISP_GetSN8CheckSum() != 0) return "failed, but an image stays";
    if (length <= kHeaderSize)
      return error == 5 ? "" : "a file of 256 bytes or less must give error 5";
    if (!headerNames(file, chip.name))
      return error == 6 ? "" : "a header without the name must give error 6";
    if (length != isp::sn8FileSizeForSeries(chip.series)) {
      return error == 6 ? "" : "a file of the wrong size must give error 6";
    }
    // Only the 32-bit chips have no SN8 files; their names pass up to here.
    const bool sn8Chip = chip.series < 9 || chip.series == 12;
    if (sn8Chip) return "the chip's own SN8 file was refused";
    return error == 5 ? "" : "a 32-bit chip's file must give error 5";
  }
  if (error != 0) return "loaded, but an error code was recorded";
  if (!headerNames(file, chip.name)) return "loaded a file whose header lacks the chip name";
  if (length != isp::sn8FileSizeForSeries(chip.series)) return "loaded a file of the wrong size";
  const Input program = file.subspan(kHeaderSize);
  if (context.image.length != program.size()) return "image length is not the file size less 256";
  if (std::memcmp(context.image.sn8.data(), program.data(), program.size()) != 0) {
    return "image area differs from the file's program memory";
  }
  if (SnxISP_GetSN8CheckSum() != image::byteSum(program.data(), program.size())) {
    return "checksum is not the byte sum of the program memory";
  }
  return {};
}

}  // namespace fuzz
