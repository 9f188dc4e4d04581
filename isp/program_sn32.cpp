#include "isp/isp_context.h"
#include "isp/program_64.h"
#include "isp/sequence_support.h"
#include "isp/sn8_steps.h"

namespace isp {
namespace {

uint16_t answerChecksum(const Payload64& answer) {
  return static_cast<uint16_t>(answer[8] | answer[9] << 8);
}

// Code options and chip erased; the erase answer's sum is the blank check.
bool eraseChip(const RunRecord& run, const ChipParameters& row) {
  if (run.channel->EraseCodeOption64() == kNotSent)
    return failWith(IspError::CodeOptionEraseHandshakeFailed);
  if (run.channel->EraseChip64(row.eraseStart, row.eraseCount) == kNotSent)
    return failWith(IspError::ChipEraseHandshakeFailed);
  for (int i = 1; i <= 100; ++i) {
    setProgress(i / 2);
    busyWaits(run.eraseStepWait, row.eraseWaitMultiplier);
  }
  Payload64 eraseAnswer{};  // stays zero, and fails the check, when nothing came
  run.channel->FetchAnswer64(eraseAnswer);
  if (answerChecksum(eraseAnswer) != row.blankChecksum)
    return failWith(IspError::EraseBlankCheckFailed);
  return true;
}

// The image in 64-byte packets; the program answer's sum is the verify.
bool programImage(const RunRecord& run, const ChipParameters& row) {
  // Only a request that could not be sent stops here; the boot loader's own
  // answer to it is not judged.
  if (run.channel->EnableProgram64(0, row.packetCount) == kNotSent)
    return failWith(IspError::EnableProgramFailed);
  for (int j = 0; j < row.packetCount; ++j) {
    const std::span<const uint8_t, 64> packet(run.image + 64 * std::size_t(j), 64);
    if (!run.channel->SendPacket64(packet)) return failWith(IspError::EnableProgramFailed);
    busyWaits(run.packetWait);
    setProgress((j * 100 / row.packetCount) / 2 + 50);
    busyWaits(run.extraPacketWait);
  }
  setProgress(100);

  Payload64 programAnswer{};
  run.channel->FetchAnswer64(programAnswer);
  if (answerChecksum(programAnswer) != wordSum(run.image, row.fileSize))
    return failWith(IspError::DataVerifyFailed);
  return true;
}

// The security level goes into the second version value's bytes 2 and 3.
bool programSecurity(const RunRecord& run) {
  const uint16_t security = securityWord(run.codeSecurityLevel);
  std::array<uint8_t, 4>& second = ispContext().worker.secondVersionValue;
  second[2] = static_cast<uint8_t>(security);
  second[3] = static_cast<uint8_t>(security >> 8);
  if (run.channel->ProgramCodeOption64(second) == kNotSent)
    return failWith(IspError::ProgramCodeOptionFailed);
  return true;
}

}  // namespace

uint16_t securityWord(int32_t level) {
  switch (level) {
    case 0:
      return 0xFFFF;
    case 1:
      return 0x5A5A;
    case 2:
      return 0xA5A5;
    default:
      return 0x55AA;
  }
}

bool ProgramSn32(const RunRecord& run) {
  const ChipParameters& row = chipRowInUse(run);
  if (!eraseChip(run, row) || !programImage(run, row) || !programSecurity(run)) return false;
  if (run.channel->ReturnUserMode() != kSuccess)
    return failWith(IspError::ReturnUserModeHandshakeFailed);
  return true;
}

}  // namespace isp
