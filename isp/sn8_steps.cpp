/*
 * Carries out the steps that SN8 sequences have in common, each returning false once failWith has
 * recorded its error. The order matters: log in, erase and blank-check, program, then verify
 * against the same image buffer. Progress takes 0 to 50 for the erase and continues from 50 while
 * packets are sent.
 */
#include "isp/sn8_steps.h"

#include <span>

#include "isp/isp_wait.h"
#include "isp/sequence_support.h"

namespace isp {

bool logIn(const RunRecord& run) {
  if (run.channel->ComparePassword(*run.passwordBytes) != kSuccess)
    return failWith(IspError::PasswordHandshakeFailed);
  return true;
}

bool eraseAndBlankCheck(const RunRecord& run, const ChipParameters& row) {
  setProgress(0);
  if (run.channel->EnableErase(row.eraseStart, row.eraseCount) != kSuccess)
    return failWith(IspError::EraseHandshakeFailed);
  // The erase result is asked for only after all 100 waits, so eraseStepWait sets the time the
  // chip gets.
  for (int i = 1; i <= 100; ++i) {
    setProgress(i / 2);
    busyWaits(run.eraseStepWait);
  }
  if (run.channel->GetEraseResult() != kSuccess) return failWith(IspError::ChipEraseFailed);
  uint16_t sum = 0;
  // The status alone is not enough: the chip's sum must also equal the row's value for an erased
  // chip.
  if (run.channel->GetCheckSum(0, sum) != kSuccess || sum != row.blankChecksum) {
    return failWith(IspError::BlankCheckFailed);
  }
  return true;
}

bool verifyImageChecksum(const RunRecord& run, const ChipParameters& row) {
  uint16_t chipSum = 0;
  if (run.channel->GetCheckSum(0, chipSum) != kSuccess) return failWith(IspError::DataVerifyFailed);
  if (byteSum(run.image, row.checksumLength) != chipSum)
    return failWith(IspError::DataVerifyFailed);
  return true;
}

// Steps 9 and 10: the image from word 8 in 8-byte packets. The progress
// climbs from 50 by `span` / 2.
bool programSn8Image(const RunRecord& run, const ChipParameters& row, bool extraPacketWait,
                     int span) {
  if (run.channel->EnableProgram(8, row.packetCount) != kSuccess)
    return failWith(IspError::EnableProgramFailed);
  for (int j = 0; j < row.packetCount; ++j) {
    // Word 8 is byte 16, so the first 16 image bytes are not sent. The image must hold 16 + 8 *
    // packetCount bytes.
    const std::span<const uint8_t, 8> packet(run.image + 16 + 8 * std::size_t(j), 8);
    if (!run.channel->SendPacket8(packet)) return failWith(IspError::WriteDataProgramFailed);
    busyWaits(run.packetWait);
    // With span 80 and 1000 packets, j = 999 gives 79 / 2 + 50 = 89, leaving room for later steps.
    setProgress((j * span / row.packetCount) / 2 + 50);
    if (extraPacketWait) busyWaits(run.extraPacketWait);
  }
  return true;
}

void busyWaits(int32_t milliseconds, int times) {
  for (int i = 0; i < times; ++i) SNX_DelayMs(milliseconds);
}

}  // namespace isp
