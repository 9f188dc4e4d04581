// tavrel-isp checksum IMAGE: the checksum line the update page shows, or why
// the image does not load.
#include <cstdio>

#include "app/chip_catalog/chip_series.h"
#include "app/image_diagnosis/image_diagnosis.h"
#include "cli/exit_status.h"
#include "cli/image_path.h"
#include "cli/info_commands.h"
#include "isp/snxisp.h"

namespace cli {

// CLI11 keeps references to the fields of `options` and fills them while parsing, so the object
// must outlive the parse.
CLI::App* addChecksumCommand(CLI::App& app, ChecksumOptions& options) {
  CLI::App* command = app.add_subcommand("checksum", "Show an image's checksum as the update shows it");
  command->add_option("IMAGE", options.image, "SN8 or Intel HEX image")
      ->required()
      ->type_name("FILE");
  addConfigOption(*command, options.target);
  addChipOption(*command, options.target);
  return command;
}

// Settles the chip first, because its series decides which loader reads the image, then the path,
// then loads. Each failure prints one line on standard error and returns its own status; standard
// output gets nothing but the checksum line.
int runChecksum(const ChecksumOptions& options) {
  const auto target = resolveTargetOrSay(options.target, "checksum");
  if (!target) return kExitUsage;
  const auto series = app::seriesOfChip(target->chipName);
  if (!series) {
    std::fprintf(stderr,
                 "tavrel-isp checksum: %s give --chip NAME (the chip decides the image format); "
                 "'tavrel-isp chips' lists them\n",
                 SnxISP_GetErrorMessage(isp::codeOf(isp::IspError::WrongChipName)));
    return isp::codeOf(isp::IspError::WrongChipName);
  }
  const ImagePath image = checkImagePath(options.image);
  if (!image.problem.empty()) {
    std::fprintf(stderr, "tavrel-isp checksum: %s\n", image.problem.c_str());
    return kExitLoadFailed;
  }
  SnxISP_SetChipName(target->chipName.c_str());
  const bool hex = isp::takesIntelHexImage(*series);
  const bool loaded = hex ? SnxISP_LoadHexFileData(image.forEngine.c_str())
                          : SnxISP_LoadSN8FileData(image.forEngine.c_str());
  if (!loaded) {
    // A HEX failure has one fixed code, while an SN8 failure takes the engine's last error. The
    // code is read before whyImageDoesNotLoad runs, so nothing that call does can change the
    // status returned.
    const uint16_t code = hex ? isp::codeOf(isp::IspError::LoadImageFailed) : SnxISP_GetErrorCode();
    const std::string reason = app::whyImageDoesNotLoad(image.forEngine, target->chipName, *series);
    // The diagnosis is preferred; when it is empty, the path as the user typed it and the engine's
    // message stand in.
    std::fprintf(stderr, "tavrel-isp checksum: %s\n",
                 reason.empty() ? (options.image + ": " + SnxISP_GetErrorMessage(code)).c_str()
                                : reason.c_str());
    return code;
  }
  // Four upper-case digits with leading zeros: a sum of 0x3F prints as 003F.
  std::printf("%s Check Sum : %04X\n", hex ? "Hex" : "SN8", SnxISP_GetSN8CheckSum());
  return kExitPassed;
}

}  // namespace cli
