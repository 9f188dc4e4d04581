/*
 * Programs a device in 64-byte packets, then rewrites its last 512-byte page with option words
 * read back from the device. ProgramSn8E88B logs in, erases, sends the image from word 0 and
 * verifies the sum before it asks for the option words; rewriteOptionPage follows only when
 * security does not read as on. The image buffer is not just input: mergeOptionWords writes the
 * device's words into run.image.
 */
#include <cstring>

#include "isp/isp_context.h"
#include "isp/program_64.h"
#include "isp/sequence_support.h"
#include "isp/sn8_steps.h"

namespace isp {
namespace {

constexpr uint16_t kOptionPage = 0x3F00;
constexpr std::size_t kOptionPageOffset = 2 * std::size_t{kOptionPage};  // image byte 0x7E00
constexpr std::size_t kOptionPageSize = 512;
// 512 erased bytes of 0xFF add up to 0x1FE00, of which a 16-bit sum keeps 0xFE00.
constexpr uint16_t kBlankPageSum = 0xFE00;
constexpr int kOptionPagePackets = 8;

// Step 12: the option words of the last page from the device and the image.
void mergeOptionWords(uint8_t* image, const std::array<uint32_t, 4>& d) {
  // Image byte 0x7FF0, the start of the page's last 16 bytes. The final two, word 0x3FFF, stay as
  // the image has them.
  uint8_t* words = image + 2 * std::size_t{0x3FF8};
  writeLittleEndian32(words, d[0]);                 // 0x3FF8, 0x3FF9
  writeLittleEndian32(words + 4, d[1]);             // 0x3FFA, 0x3FFB
  words[8] = byteOf(d[2], 0);                       // 0x3FFC
  words[9] = byteOf(d[2], 1);
  words[10] = byteOf(d[2], 2);                      // 0x3FFD low
  // Only the low two bits come from the device: image byte 0xA7 and device byte 0x01 give 0xA4 |
  // 0x01 = 0xA5.
  words[11] = static_cast<uint8_t>((words[11] & 0xFC) | (byteOf(d[2], 3) & 0x03));
  words[12] = byteOf(d[3], 0);                      // 0x3FFE
  words[13] = byteOf(d[3], 1);
}

// Steps 10 to 14: erase, blank-check, write and verify the option page.
bool rewriteOptionPage(const RunRecord& run, const std::array<uint32_t, 4>& device) {
  if (run.channel->EnableErase(kOptionPage, 1) != kSuccess)
    return failWith(IspError::ProtocolHandshakeFailed);
  busyWaits(run.eraseStepWait, 10);
  uint16_t sum = 0;
  if (run.channel->GetCheckSumPage(kOptionPage, sum) != kSuccess || sum != kBlankPageSum) {
    return failWith(IspError::CodeOptionBlankCheckFailed);
  }
  // Must precede the packets and the closing byteSum, since both read the merged page from
  // run.image.
  mergeOptionWords(run.image, device);
  if (run.channel->EnableProgram(kOptionPage, kOptionPagePackets) != kSuccess) {
    return failWith(IspError::CodeOptionProgramFailed);
  }
  for (int k = 0; k < kOptionPagePackets; ++k) {
    const std::span<const uint8_t, 64> packet(run.image + kOptionPageOffset + 64 * std::size_t(k),
                                              64);
    // A failed packet only ends the loop; the page sum read below decides the result.
    if (!run.channel->SendPacket64(packet)) break;
    busyWaits(run.packetWait);
    busyWaits(run.extraPacketWait);
  }
  if (run.channel->GetCheckSumPage(kOptionPage, sum) != kSuccess)
    return failWith(IspError::CodeOptionBlankCheckFailed);
  // A page that does not read back as written is a failed option program.
  if (byteSum(run.image + kOptionPageOffset, kOptionPageSize) != sum)
    return failWith(IspError::CodeOptionProgramFailed);
  return true;
}

}  // namespace

bool ProgramSn8E88B(const RunRecord& run) {
  const ChipParameters& row = chipRowInUse(run);

  if (!logIn(run)) return false;
  if (!eraseAndBlankCheck(run, row)) return false;
  if (run.channel->EnableProgram(0, row.packetCount) != kSuccess)
    return failWith(IspError::EnableProgramFailed);
  setProgress(0);
  for (int j = 0; j < row.packetCount; ++j) {
    const std::span<const uint8_t, 64> packet(run.image + 64 * std::size_t(j), 64);
    if (!run.channel->SendPacket64(packet)) return failWith(IspError::WriteDataProgramFailed);
    busyWaits(run.packetWait);
    // Maps the packets onto 50 to 99: with 8 packets, j = 7 gives 87 / 2 + 50 = 93. The 100 is
    // left for the end of the sequence.
    setProgress((j * 100 / row.packetCount) / 2 + 50);
    busyWaits(run.extraPacketWait, 2);
  }
  if (!verifyImageChecksum(run, row)) return false;

  std::array<uint32_t, 4> device{};
  if (run.channel->GetCodeOption(device) != kSuccess)
    return failWith(IspError::GetCodeOptionFailed);
  // Security counts as on when all bits under the mask are 0. Such a device keeps its option page
  // as programmed and still passes.
  const bool securityOn = (byteOf(device[3], 2) & row.securityMask) == 0;
  if (!securityOn && !rewriteOptionPage(run, device)) return false;

  run.channel->ReturnUserMode();
  setProgress(100);
  return true;
}

}  // namespace isp
