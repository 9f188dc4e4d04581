/*
 * Turns the options and the settings file into what the later steps of a flash read from the
 * session: target, chip series, image path and password. Each step returns false after storing its
 * failure in the session, and the chain stops there. The chip comes before the image because a
 * demo image is generated for a particular chip. In a simulation a missing chip or image can be
 * filled in with a demo one, and the user is told so.
 */
#include "cli/flash_inputs.h"

#include <cstdio>

#include "app/chip_catalog/chip_series.h"
#include "app/demo_image_file/demo_image_file.h"
#include "cli/exit_status.h"
#include "cli/image_path.h"
#include "cli/password_file.h"

namespace cli {
namespace {

// A first try needs no settings: a simulated keyboard and a demo image stand in.
void sayWhatSimulationTakes(const std::string& what) {
  // Goes to standard error because standard output carries the report, which with --json must stay
  // one JSON object.
  std::fprintf(stderr, "tavrel-isp flash: %s\n", what.c_str());
}

// Fills in the demo chip only when there is no settings file at all, then looks the name up, so
// the demo name passes through the same series check as one the user gave.
bool resolveChip(FlashSession& session) {
  Target& target = session.target;
  // A settings file that names no chip is a mistake to show, not to simulate over.
  if (target.chipName.empty() && session.options.simulation.simulate &&
      !target.settingsFileExists) {
    target.chipName = app::kDemoChipName;
    // The report took its chip name before this default was chosen, so it has to be set again.
    session.report.chip = target.chipName;
    sayWhatSimulationTakes("no chip named: simulating an " + target.chipName +
                           " (--chip NAME or [SETTING] ChipName names another)");
  }
  if (target.chipName.empty()) {
    return session.fail(
        "chip", kExitUsage,
        "no chip name: give --chip NAME or set [SETTING] ChipName in " + target.settingsPath);
  }
  const auto series = app::seriesOfChip(target.chipName);
  if (!series) {
    return session.failWithEngineCode("chip", isp::IspError::WrongChipName,
                                      "'" + target.chipName +
                                          "' is not a chip this tool programs; "
                                          "'tavrel-isp chips' lists them");
  }
  session.series = *series;
  return true;
}

// The file's owner is kept in the session, not in a local, so it lives as long as the session that
// refers to its path. A file that cannot be written ends the flash as a usage error.
bool useDemoImage(FlashSession& session) {
  std::string error;
  session.demoImage = app::writeDemoImageFile(session.target.chipName, error);
  if (!session.demoImage) return session.fail("simulation", kExitUsage, error);
  session.image = session.imagePath = session.demoImage->path;
  sayWhatSimulationTakes("no image named: flashing a generated demo image for the " +
                         session.target.chipName + ", " + session.image +
                         " (IMAGE or [SETTING] FileName names your own)");
  return true;
}

// The command line wins over the settings file, and the demo image is used only when both are
// empty and --simulate is on. A simulation given an image therefore flashes that image.
bool resolveImage(FlashSession& session) {
  const FlashOptions& options = session.options;
  const std::string image =
      !options.image.empty() ? options.image : app::imagePath(session.target.settings);
  if (image.empty() && options.simulation.simulate) return useDemoImage(session);
  if (image.empty()) {
    return session.fail(
        "image", kExitUsage,
        "no image: give IMAGE or set [SETTING] FileName in " + session.target.settingsPath);
  }
  // Two forms are kept: `image` as it was named and `imagePath` as checkImagePath prepared it for
  // the engine. The first is set before the check, so it is known even when the check fails.
  session.image = image;
  const ImagePath checked = checkImagePath(image);
  if (!checked.problem.empty()) {
    return session.fail("image", kExitLoadFailed, checked.problem,
                        isp::codeOf(isp::IspError::LoadImageFailed));
  }
  session.imagePath = checked.forEngine;
  return true;
}

// The settings' password is the default and is replaced only once the password file has been read.
// An unreadable file fails the flash instead of falling back to the settings.
bool resolvePassword(FlashSession& session) {
  session.password = session.target.settings.setting.ispPassword;
  if (session.options.passwordFile.empty()) return true;
  std::string error;
  const auto password = readPasswordFile(session.options.passwordFile, error);
  if (!password) return session.fail("password", kExitUsage, error);
  session.password = *password;
  return true;
}

}  // namespace

bool resolveFlashInputs(FlashSession& session) {
  std::string error;
  const auto target = resolveTarget(session.options.target, error);
  if (!target) return session.fail("settings", kExitUsage, error);
  // Checked while the target is still local, so the session never holds settings with a poll
  // period out of range.
  if (const auto outOfRange = app::pollPeriodOutOfRange(target->settings, target->settingsPath))
    return session.fail("settings", kExitUsage, *outOfRange);
  session.target = *target;
  session.report.chip = session.target.chipName;
  return resolveChip(session) && resolveImage(session) && resolvePassword(session);
}

}  // namespace cli
