/*
 * Loads an SN8 file into the shared ISP context after matching it to the chip named there. The
 * source's size, the chip name, the header text and the series' file size are checked in that
 * order, and the first failure decides the error code. Only then are the program bytes read into
 * the image area and summed. The loaded flag and checksum are set last, so they never describe a
 * failed load.
 */
#include "image/sn8_loader.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "image/image_sums.h"
#include "isp/chip_parameters.h"
#include "isp/isp_context.h"

namespace image {
namespace {

constexpr uint16_t kErrorWrongChipName = 4;
constexpr uint16_t kErrorLoadFailed = 5;
constexpr uint16_t kErrorNotSn8File = 6;

// The header is text: the chip name, with its blank, must stand before the first zero byte.
bool headerNamesChip(std::span<const uint8_t> header, std::string_view chipName) {
  const auto end = std::find(header.begin(), header.end(), uint8_t{0});
  const std::string_view text(reinterpret_cast<const char*>(header.data()),
                              static_cast<std::size_t>(end - header.begin()));
  return !chipName.empty() && text.find(chipName) != std::string_view::npos;
}

}  // namespace

bool loadSn8Image(Sn8Source& source, SeriesSet acceptedSeries) {
  isp::IspContext& context = isp::ispContext();
  ImageBuffer& image = context.image;
  // Cleared before any check so that every early return leaves no image marked as loaded; length
  // keeps its old value.
  image.checksum = 0;
  image.loaded = false;

  const std::optional<uint64_t> fullSize = source.size();
  // A file of exactly 256 bytes fails too, as it has a header but no program.
  if (!fullSize || *fullSize <= kSn8HeaderSize) return isp::failWith(kErrorLoadFailed);
  // Nothing past the largest program memory is read; a longer file then fails the size check.
  const auto size = static_cast<uint32_t>(std::min<uint64_t>(*fullSize, kSn8AreaSize));
  if (!context.chipNameValid) return isp::failWith(kErrorWrongChipName);

  const std::string_view chipName(context.chipName.data());
  const int32_t series = isp::SNX_LookupSeries(chipName.data());
  std::array<uint8_t, kSn8HeaderSize> header{};
  if (!source.read(0, header)) return isp::failWith(kErrorLoadFailed);
  if (!headerNamesChip(header, chipName)) return isp::failWith(kErrorNotSn8File);
  if (size != isp::sn8FileSizeForSeries(series)) return isp::failWith(kErrorNotSn8File);

  // size is at most 0x8400 here, so the program is at most 0x8300 bytes and fits the area.
  const std::span<uint8_t> program(image.sn8.data(), size - kSn8HeaderSize);
  if (!source.read(kSn8HeaderSize, program)) return isp::failWith(kErrorLoadFailed);
  const uint16_t checksum = byteSum(program.data(), program.size());
  image.length = static_cast<uint32_t>(program.size());
  // By now the area and length already hold the new program; a series outside the set still fails,
  // with the loaded flag and checksum left clear.
  if ((acceptedSeries & seriesBit(series)) == 0) return isp::failWith(kErrorLoadFailed);

  image.loaded = true;
  image.checksum = checksum;
  return true;
}

}  // namespace image
