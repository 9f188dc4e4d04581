/*
 * Repeats the load with the reader the chip's series calls for, Intel HEX or SN8, into a heap
 * buffer that is dropped on return. Only the reader's verdict matters, and its reason is put
 * behind the file's name.
 */
#include "app/image_diagnosis/image_diagnosis.h"

#include <array>
#include <memory>

#include "image/intel_hex_reader.h"
#include "image/sn8_reader.h"
#include "isp/chip_parameters.h"
#include "isp/snxisp.h"
#include "platform/profile/utf8_path.h"

namespace app {

std::string whyImageDoesNotLoad(const std::string& path, const std::string& chipName,
                                int32_t series) {
  if (isp::takesIntelHexImage(series)) {
    auto area = std::make_unique<std::array<uint8_t, image::kHexAreaSize>>();
    const image::HexReadResult result =
        image::readIntelHexFile(platform::pathFromUtf8(path), *area);
    if (result.ok) return "";
    return "cannot load " + path + " as an Intel HEX image: " +
           (result.line > 0 ? "line " + std::to_string(result.line) + ": " : "") + result.reason;
  }
  auto area = std::make_unique<std::array<uint8_t, image::kSn8AreaSize>>();
  image::Sn8FileSource file(platform::pathFromUtf8(path));
  // The reader expects the name with one trailing blank; the message uses it without.
  const std::string withBlank = chipName + " ";
  const image::Sn8ReadResult result = image::readSn8Image(
      file, image::Sn8Expectation{withBlank, isp::sn8FileSizeForSeries(series)}, *area);
  if (result.fault == image::Sn8Fault::None) return "";
  return "cannot load " + path + " as an SN8 image for " + chipName + ": " + result.reason;
}

}  // namespace app
