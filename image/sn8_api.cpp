// The SN8 loaders and the checksum query of the engine's flat interface.
#include "image/sn8_loader.h"
#include "isp/isp_context.h"
#include "isp/snxisp.h"

extern "C" {

uint8_t SnxISP_LoadSN8FileData(const char* path) {
  image::Sn8FileSource file(path);
  return image::loadSn8Image(file, image::kFileLoaderSeries) ? 1 : 0;
}

uint8_t SnxISP_LoadBuffer(const uint8_t* data, uint32_t length) {
  image::Sn8MemorySource memory(data, length);
  return image::loadSn8Image(memory, image::kBufferLoaderSeries) ? 1 : 0;
}

uint16_t SnxISP_GetSN8CheckSum(void) {
  return isp::ispContext().image.checksum;
}

}  // extern "C"
