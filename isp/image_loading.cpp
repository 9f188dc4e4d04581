// The image loaders of the engine's flat interface: they run the image readers and store what they
// read, with its error code, into the ISP context.
#include "image/intel_hex_reader.h"
#include "image/sn8_reader.h"
#include "isp/chip_parameters.h"
#include "isp/isp_context.h"
#include "isp/snxisp.h"
#include "platform/profile/utf8_path.h"

namespace isp {
namespace {

// The series whose SN8 images a loader takes, one bit per series.
using SeriesSet = uint32_t;
constexpr SeriesSet seriesBit(int32_t series) {
  return SeriesSet{1} << series;
}

// The file loader leaves out SN8F22E90 (6) and SN8F2270C (7); the in-memory loader takes them.
constexpr SeriesSet kFileLoaderSeries = seriesBit(0) | seriesBit(1) | seriesBit(2) | seriesBit(3) |
                                        seriesBit(4) | seriesBit(5) | seriesBit(8) | seriesBit(12);
constexpr SeriesSet kBufferLoaderSeries = kFileLoaderSeries | seriesBit(6) | seriesBit(7);

IspError errorOf(image::Sn8Fault fault) {
  switch (fault) {
    case image::Sn8Fault::NoChipName:
      return IspError::WrongChipName;
    case image::Sn8Fault::NotForChip:
      return IspError::InvalidSn8File;
    default:
      return IspError::LoadImageFailed;
  }
}

// Loads `source` as the SN8 image of the chip named in the context. On failure records the error
// (no chip name, unreadable or unsupported, not this chip's SN8 file); the loaded flag and the
// checksum are then clear.
bool loadSn8Image(image::Sn8Source& source, SeriesSet acceptedSeries) {
  IspContext& context = ispContext();
  image::ImageBuffer& image = context.image;
  image.checksum = 0;
  image.loaded = false;

  std::optional<image::Sn8Expectation> expected;
  int32_t series = 0;
  if (context.chipNameValid) {
    series = SNX_LookupSeries(context.chipName.data());
    expected = image::Sn8Expectation{context.chipName.data(), sn8FileSizeForSeries(series)};
  }
  const image::Sn8ReadResult read = image::readSn8Image(source, expected, image.sn8);
  if (read.fault != image::Sn8Fault::None) return failWith(errorOf(read.fault));
  image.length = read.length;
  if ((acceptedSeries & seriesBit(series)) == 0) return failWith(IspError::LoadImageFailed);
  image.loaded = true;
  image.checksum = read.checksum;
  return true;
}

}  // namespace
}  // namespace isp

extern "C" {

uint8_t SnxISP_LoadSN8FileData(const char* path) {
  image::Sn8FileSource file(platform::pathFromUtf8(path ? path : ""));
  return isp::loadSn8Image(file, isp::kFileLoaderSeries) ? 1 : 0;
}

uint8_t SnxISP_LoadBuffer(const uint8_t* data, uint32_t length) {
  image::Sn8MemorySource memory(data, length);
  return isp::loadSn8Image(memory, isp::kBufferLoaderSeries) ? 1 : 0;
}

uint8_t SnxISP_LoadHexFileData(const char* path) {
  image::ImageBuffer& buffer = isp::ispContext().image;
  buffer.hexLoaded = false;
  const image::HexReadResult result =
      image::readIntelHexFile(platform::pathFromUtf8(path ? path : ""), buffer.hex);
  if (!result.ok) return 0;  // length and checksum keep the previous load's values
  buffer.length = result.length;
  buffer.checksum = result.checksum;
  buffer.hexLoaded = true;
  return 1;
}

uint16_t SnxISP_GetSN8CheckSum(void) {
  return isp::ispContext().image.checksum;
}

}  // extern "C"
