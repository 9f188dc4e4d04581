// SN8F2267D variant 1: the flash as profile E, then the boot page with the
// chip's own option words merged in.
#include <cstring>

#include "isp/isp_context.h"
#include "isp/program_sn8.h"
#include "isp/sequence_support.h"
#include "isp/sn8_steps.h"

namespace isp {
namespace {

constexpr uint16_t kPageStart = 0x0F00;
constexpr uint16_t kBlankPageSum = 0xFE00;  // 512 bytes of 0xFF
constexpr std::size_t kOptionWordsOffset = 2 * (0x0FF8 - kPageStart);  // D0, D1
constexpr std::size_t kImageWordsOffset = 2 * (0x0FFC - kPageStart);   // 0x0FFC..0x0FFF
constexpr int kPagePackets = 63;  // words 0x0F00 to 0x0FFB

// The placeholder words a boot page file carries where the sequence puts the
// chip's option words.
bool placeholderWordsBlank(const uint8_t* page) {
  for (std::size_t i = kOptionWordsOffset; i < kImageWordsOffset; ++i) {
    if (page[i] != 0xFF) return false;
  }
  return true;
}

bool containsWord(const uint8_t* page, uint16_t word) {
  for (std::size_t i = 0; i + 1 < kImageWordsOffset; i += 2) {
    if ((page[i] | page[i + 1] << 8) == word) return true;
  }
  return false;
}

// Step 7: the page's last eight words from the device's and the image's.
void fillPageOptionWords(uint8_t* page, const uint8_t* image, const std::array<uint32_t, 4>& d) {
  writeLittleEndian32(page + kOptionWordsOffset, d[0]);
  writeLittleEndian32(page + kOptionWordsOffset + 4, d[1]);
  std::memcpy(page + kImageWordsOffset, image + 2 * std::size_t{0x0FFC}, 8);
  uint8_t* word0FFD = page + 2 * (0x0FFD - kPageStart);
  word0FFD[0] = byteOf(d[2], 2);
  word0FFD[1] = static_cast<uint8_t>((word0FFD[1] & 0xFE) | (byteOf(d[2], 3) & 0x01));
  uint8_t& low0FFF = page[2 * (0x0FFF - kPageStart)];
  const uint8_t device = byteOf(d[3], 2);
  const uint8_t bit7 = (low0FFF & device & 0x80);
  low0FFF = static_cast<uint8_t>((low0FFF & 0x0F) | 0x10 | (device & 0x60) | bit7);
}

// What the chip's option words allow for the page: a chip with its security
// on keeps the page it has.
enum class PageOptions { Rewrite, Keep, Refused };

PageOptions readPageOptions(const RunRecord& run, const ChipParameters& row,
                            std::array<uint32_t, 4>& device) {
  const bool read = run.channel->GetCodeOption(device) == kSuccess;
  const auto firstTwo = read ? std::optional(std::array<uint32_t, 2>{device[0], device[1]})
                             : std::nullopt;
  if (!CheckXtalOption(firstTwo, run.series)) return PageOptions::Refused;
  if ((byteOf(device[3], 2) & row.securityMask) == 0) {
    SNX_SetError(IspError::CodeOptionSecurityEnabled);
    return PageOptions::Keep;
  }
  return PageOptions::Rewrite;
}

// Erases the page, checks it is blank, and fills the page's option words.
bool erasePage(const RunRecord& run, uint8_t* page, const std::array<uint32_t, 4>& device) {
  if (run.channel->EnableErase(kPageStart, 1) != kSuccess)
    return failWith(IspError::EraseHandshakeFailed);
  busyWaits(run.eraseStepWait, 10);
  uint16_t sum = 0;
  if (run.channel->GetCheckSumPage(kPageStart, sum) != kSuccess || sum != kBlankPageSum) {
    return failWith(IspError::BlankCheckFailed);
  }
  fillPageOptionWords(page, run.image, device);
  run.channel->GetCheckSumPage(kPageStart, sum);
  return true;
}

// Words 0x0FFC..0x0FFF first, then the rest of the page; then its checksum.
bool programPage(const RunRecord& run, const uint8_t* page) {
  setProgress(0);
  if (run.channel->EnableProgram(0x0FFC, 1) != kSuccess)
    return failWith(IspError::EnableProgramFailed);
  if (run.channel->SendPacket8(std::span<const uint8_t, 8>(page + kImageWordsOffset, 8))) {
    busyWaits(run.packetWait);
    busyWaits(run.extraPacketWait);
    run.channel->EnableProgram(kPageStart, kPagePackets);
  }
  for (int k = 0; k < kPagePackets; ++k) {
    if (!run.channel->SendPacket8(std::span<const uint8_t, 8>(page + 8 * std::size_t(k), 8))) break;
    busyWaits(run.packetWait);
    busyWaits(run.extraPacketWait);
  }
  uint16_t sum = 0;
  if (run.channel->GetCheckSumPage(kPageStart, sum) != kSuccess)
    return failWith(IspError::DataVerifyFailed);
  if (byteSum(page, kBootPageSize) != sum) return failWith(IspError::DataVerifyFailed);
  return true;
}

}  // namespace

bool LoadBootPage(const uint8_t* bytes, std::size_t length) {
  WorkerState& worker = ispContext().worker;
  // A page of the wrong structure written over the boot code would leave the
  // keyboard without its boot loader.
  if (bytes == nullptr || length != kBootPageSize || !placeholderWordsBlank(bytes) ||
      !containsWord(bytes, 0x0C45) || !containsWord(bytes, 0x7800)) {
    worker.bootPageLoaded = false;
    return false;
  }
  std::memcpy(worker.bootPage.data(), bytes, kBootPageSize);
  worker.bootPageLoaded = true;
  return true;
}

bool ProgramSn8BootPage(const RunRecord& run) {
  const ChipParameters& row = chipRowInUse(run);
  if (!logIn(run)) return false;
  if (!eraseAndBlankCheck(run, row)) return false;
  setProgress(0);
  if (!programSn8Image(run, row, true, 95)) return false;
  if (!verifyImageChecksum(run, row)) return false;

  std::array<uint32_t, 4> device{};
  const PageOptions options = readPageOptions(run, row, device);
  if (options == PageOptions::Refused) return false;
  if (options == PageOptions::Rewrite) {
    uint8_t* page = ispContext().worker.bootPage.data();
    if (!erasePage(run, page, device) || !programPage(run, page)) return false;
  }
  run.channel->ReturnUserMode();
  return true;
}

}  // namespace isp
