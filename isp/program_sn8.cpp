// The 8-bit sequence with its five profiles.
#include "isp/program_sn8.h"

#include <cstring>

#include "isp/isp_context.h"
#include "isp/sequence_support.h"
#include "isp/sn8_steps.h"

namespace isp {
namespace {

struct ProfileSteps {
  bool checkXtal;               // step 2
  bool setEncryption;           // step 3
  bool restartProgress;         // step 8
  bool updateCodeOptions;       // step 12
  bool keepDeviceWordA;         // step 12.3
  bool extraPacketWait;         // W_x in step 10
  bool checkReturnUserMode;     // step 14
};

constexpr ProfileSteps stepsOf(Sn8Profile profile) {
  switch (profile) {
    case Sn8Profile::A: return {true, true, false, true, false, false, true};
    case Sn8Profile::B: return {true, true, true, true, false, false, true};
    case Sn8Profile::C: return {false, false, false, true, true, false, true};
    case Sn8Profile::D: return {false, true, true, true, true, false, true};
    case Sn8Profile::E: return {false, false, true, false, false, true, false};
  }
  // Reached only for a value outside the enum; every optional step is then off.
  return {};
}

// Step 2: the device's option values, then the oscillator check.
bool checkOscillator(const RunRecord& run) {
  std::array<uint32_t, 2> device{};
  const bool read = run.channel->GetCodeOption(device) == kSuccess;
  // A failed read is passed on as an empty optional, leaving the decision to CheckXtalOption.
  return CheckXtalOption(read ? std::optional(device) : std::nullopt, run.series);
}

// Step 12: rewrite the code options unless the chip's security is on.
bool updateCodeOptions(const RunRecord& run, const ChipParameters& row, bool keepDeviceWordA) {
  std::array<uint32_t, 2> device{};
  if (run.channel->GetCodeOption(device) != kSuccess)
    return failWith(IspError::UpdateCodeOptionProgramFailed);
  // Every bit of the mask must be set for the rewrite to go on: with a mask of 0x30, a byte of
  // 0x20 stops here.
  if ((byteOf(device[1], 2) & row.securityMask) != row.securityMask) {
    // The options stay as they are; the verify still runs.
    SNX_SetError(IspError::CodeOptionSecurityEnabled);
    // True keeps the sequence going with the error code stored, so a stored code alone does not
    // mean that the sequence failed.
    return true;
  }
  if (keepDeviceWordA) {
    // optionWords counts 16-bit words, hence the doubling to a byte offset. The patch goes into
    // the loaded image itself, not a copy, and has to precede taking the option values from it.
    uint8_t* wordA = run.image + 2 * std::size_t{row.optionWords};
    wordA[0] = byteOf(device[0], 0);
    wordA[1] = byteOf(device[0], 1);
  }
  const std::array<uint32_t, 2> image = imageOptionValues(run, row);
  if (run.channel->SetCodeOption(image) != kSuccess)
    return failWith(IspError::UpdateCodeOptionProgramFailed);
  std::array<uint32_t, 2> readBack{};
  if (run.channel->GetCodeOption(readBack) != kSuccess)
    return failWith(IspError::UpdateCodeOptionProgramFailed);
  // A mismatch only stores an error and the run goes on to the checksum, whereas a read that fails
  // ends it.
  if (readBack != image) SNX_SetError(IspError::UpdateCodeOptionFailed);
  return true;
}

}  // namespace

// A failing step returns at once, so the order matters: login, oscillator check and encryption
// come before the erase, and a failure in them returns before the erase is requested.
bool ProgramSn8(const RunRecord& run, Sn8Profile profile) {
  const ProfileSteps steps = stepsOf(profile);
  const ChipParameters& row = chipRowInUse(run);

  if (!logIn(run)) return false;
  if (steps.checkXtal && !checkOscillator(run)) return false;
  if (steps.setEncryption && run.channel->SetEncryptionAlgorithm(0) != kSuccess) {
    return failWith(IspError::EncryptionHandshakeFailed);
  }
  if (!eraseAndBlankCheck(run, row)) return false;
  if (steps.restartProgress) setProgress(0);
  if (!programSn8Image(run, row, steps.extraPacketWait, 100)) return false;
  setProgress(100);
  if (steps.updateCodeOptions && !updateCodeOptions(run, row, steps.keepDeviceWordA)) {
    return false;
  }
  if (!verifyImageChecksum(run, row)) return false;
  // Sent in every profile, but only once the verify has passed; profile E alone ignores the
  // answer.
  const int returned = run.channel->ReturnUserMode();
  if (steps.checkReturnUserMode && returned != kSuccess)
    return failWith(IspError::ReturnUserModeHandshakeFailed);
  return true;
}

}  // namespace isp
