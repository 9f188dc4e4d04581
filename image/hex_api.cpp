// The Intel HEX loader of the engine's flat interface: true or false, no error code.
#include "image/intel_hex_reader.h"
#include "isp/isp_context.h"
#include "isp/snxisp.h"

extern "C" {

uint8_t SnxISP_LoadHexFileData(const char* path) {
  image::ImageBuffer& buffer = isp::ispContext().image;
  const image::HexReadResult result = image::readIntelHexFile(path ? path : "", buffer.hex);
  if (!result.ok) return 0;  // length and checksum keep the previous load's values
  buffer.length = result.length;
  buffer.checksum = result.checksum;
  return 1;
}

}  // extern "C"
