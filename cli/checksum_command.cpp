// tavrel-isp checksum IMAGE: the checksum line the update page shows, or why
// the image does not load.
#include <array>
#include <cstdio>
#include <memory>

#include "cli/exit_status.h"
#include "cli/info_commands.h"
#include "cli/keyboard_access.h"
#include "image/intel_hex_reader.h"
#include "isp/snxisp.h"

namespace cli {

CLI::App* addChecksumCommand(CLI::App& app, ChecksumOptions& options) {
  CLI::App* command = app.add_subcommand("checksum", "Show an image's checksum as the update shows it");
  command->add_option("IMAGE", options.image, "SN8 or Intel HEX image")->required();
  addTargetOptions(*command, options.target);
  return command;
}

int runChecksum(const ChecksumOptions& options) {
  const Target target = resolveTarget(options.target);
  const auto series = seriesOfChip(target.chipName);
  if (!series) {
    std::fprintf(stderr, "tavrel-isp checksum: %s give --chip NAME (the chip decides the image format)\n",
                 SnxISP_GetErrorMessage(4));
    return 4;
  }
  if (*series >= 9 && *series <= 11) {
    auto area = std::make_unique<std::array<uint8_t, image::kHexAreaSize>>();
    const image::HexReadResult result = image::readIntelHexFile(options.image, *area);
    if (!result.ok) {
      std::fprintf(stderr, "tavrel-isp checksum: cannot load %s: %s%s\n", options.image.c_str(),
                   result.line > 0 ? ("line " + std::to_string(result.line) + ": ").c_str() : "",
                   result.reason.c_str());
      return kExitLoadFailed;
    }
    std::printf("Hex Check Sum : %04X\n", result.checksum);
    return kExitPassed;
  }
  SnxISP_SetChipName(target.chipName.c_str());
  if (!SnxISP_LoadSN8FileData(options.image.c_str())) {
    const uint16_t code = SnxISP_GetErrorCode();
    std::fprintf(stderr, "tavrel-isp checksum: %s: %s\n", options.image.c_str(), SnxISP_GetErrorMessage(code));
    return code;
  }
  std::printf("SN8 Check Sum : %04X\n", SnxISP_GetSN8CheckSum());
  return kExitPassed;
}

}  // namespace cli
