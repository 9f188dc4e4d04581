// The start-up read of a typical Config.ini: every setting of the record.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/settings.h"

namespace {

// Measures app::readSettings on this text, written once to a fresh temporary folder and read again
// by path in each iteration. Setting up and removing the folder happen outside the timed loop.
constexpr const char* kTypicalConfig =
    "; Line 3 keyboard station\r\n"
    "[SETTING]\r\nFileName=KB_V1.hex\r\nChipName=SN32F248B\r\nProjectName=KorvelDIRuriveTool\r\n"
    "BardcodeLength=12\r\nDelay_CheckISPProcessStatus=100\r\n\r\n"
    "[TestItem]\r\nFW_Update=1\r\nFW_Version=0\r\n\r\n"
    "[Equipment]\r\nbUSB=1\r\n\r\n"
    "[USB]\r\nVID=0x0C45\r\nPID=0x7300\r\nMI=mi_01\r\nVER=0x0100\r\nbPlugInThenResetUI=1\r\n"
    "MaskReportId=255\r\nMaskButton=255\r\nMaskX=255\r\nMaskX_High=255\r\nMaskY=255\r\n"
    "MaskY_High=255\r\nMaskXY=255\r\nMaskWheel=255\r\nMaskTilt=255\r\n\r\n"
    "[ShopFloorControl]\r\nEnableSFC=0\r\nEnableCheckStation=0\r\nProductName=K1\r\n"
    "TableName=T_K1\r\nModelNO=M100\r\nLineCode=L3\r\nStationCode=FW\r\nProcessNO=P10\r\n"
    "MachineNO=PC7\r\nTestVersion=1.0\r\n\r\n"
    "[Window-Rect]\r\nDebug.left=542\r\nDebug.top=449\r\nDebug.right=1282\r\nDebug.bottom=764\r\n";

void ReadTypicalConfig(benchmark::State& state) {
  // mkdtemp overwrites the six X characters in place, hence a mutable string; on failure nothing
  // exists yet that needs removing.
  std::string folder = (std::filesystem::temp_directory_path() / "snx-bench-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("cannot create a temporary folder");
    return;
  }
  const std::string path = folder + "/Config.ini";
  // Binary mode keeps the \r\n line ends as written. The temporary stream closes at the end of
  // this statement, so the text is flushed before the first read.
  std::ofstream(path, std::ios::binary) << kTypicalConfig;
  // DoNotOptimize keeps the compiler from dropping a result that nothing else uses.
  for (auto _ : state) benchmark::DoNotOptimize(app::readSettings(path));
  std::filesystem::remove_all(folder);
}
BENCHMARK(ReadTypicalConfig)->Unit(benchmark::kMicrosecond);

}  // namespace
