// Whole loads through the flat interface, file reading included: a full 64 KB Intel HEX image and
// a 32 KB SN8 image (SN8F22E88B, the largest SN8 file), from a file and from memory.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "isp/isp_context.h"
#include "isp/snxisp.h"
#include "tests/image/image_fixtures.h"

namespace {

void requireLoaded(benchmark::State& state, uint8_t loaded) {
  if (loaded != 1) state.SkipWithError("the image did not load");
}

void loadHex64K(benchmark::State& state) {
  isp::resetIspContext();
  const image_test::TempFolder folder;
  const std::string path = folder.write("full.hex", image_test::hexImageText(65536));
  for (auto _ : state) requireLoaded(state, SnxISP_LoadHexFileData(path.c_str()));
}
BENCHMARK(loadHex64K)->Unit(benchmark::kMicrosecond);

std::vector<uint8_t> sn8Image() {
  std::vector<uint8_t> file = image_test::sn8File("SN8F22E88B ", 33024);
  for (std::size_t i = 256; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 5);
  return file;
}

void loadSn8File32K(benchmark::State& state) {
  isp::resetIspContext();
  SnxISP_SetChipName("SN8F22E88B");
  const image_test::TempFolder folder;
  const std::string path = folder.write("full.sn8", sn8Image());
  for (auto _ : state) requireLoaded(state, SnxISP_LoadSN8FileData(path.c_str()));
}
BENCHMARK(loadSn8File32K)->Unit(benchmark::kMicrosecond);

void loadSn8Buffer32K(benchmark::State& state) {
  isp::resetIspContext();
  SnxISP_SetChipName("SN8F22E88B");
  const std::vector<uint8_t> file = sn8Image();
  for (auto _ : state) {
    requireLoaded(state, SnxISP_LoadBuffer(file.data(), static_cast<uint32_t>(file.size())));
  }
}
BENCHMARK(loadSn8Buffer32K)->Unit(benchmark::kMicrosecond);

}  // namespace
