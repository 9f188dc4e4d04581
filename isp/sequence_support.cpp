/*
 * Gives the sequences their common lookups: progress reporting, the chip row in use, option values
 * in byte order, and the oscillator comparison. The row comes from the context's state for the
 * series, so chooseChipRow must have stored it before a sequence asks for it.
 */
#include "isp/sequence_support.h"

#include "isp/isp_context.h"

namespace isp {

void setProgress(int32_t percent) {
  // Relaxed is enough because the number publishes no other data; callers order their reads by the
  // done flag.
  ispContext().progressPercent.store(percent, std::memory_order_relaxed);
}

const ChipParameters& chipRowForSeries(int32_t series) {
  return kChipParameters[static_cast<std::size_t>(
      ispContext().seriesRun[static_cast<std::size_t>(series)].chipRow)];
}

const ChipParameters& chipRowInUse(const RunRecord& run) { return chipRowForSeries(run.series); }

uint32_t readLittleEndian32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

void writeLittleEndian32(uint8_t* bytes, uint32_t value) {
  for (int k = 0; k < 4; ++k) bytes[k] = byteOf(value, k);
}

std::array<uint32_t, 2> imageOptionValues(const RunRecord& run, const ChipParameters& row) {
  // optionWords is a word address, hence the factor 2; eight image bytes are read from there.
  const uint8_t* options = run.image + 2 * std::size_t{row.optionWords};
  return {readLittleEndian32(options), readLittleEndian32(options + 4)};
}

bool CheckXtalOption(const std::optional<std::array<uint32_t, 2>>& deviceOptions, int32_t series) {
  const ChipParameters& row = chipRowForSeries(series);
  if (row.xtalMask == 0) return true;  // the chip has no oscillator bits to compare
  const bool checkOn = ispContext().xtalCheck;
  // Without the device's options the oscillator cannot be confirmed: with
  // the check on that is a mismatch, never a silent pass.
  if (!deviceOptions) return checkOn ? failWith(IspError::XtalMismatch) : true;
  const RunRecord& run = ispContext().worker.run;
  // Only the masked bits count. With a mask of 0x0C, device byte 0x35 and image byte 0xF7 both
  // give 0x04 and match.
  const uint8_t deviceXtal = byteOf((*deviceOptions)[1], 2) & row.xtalMask;
  const uint8_t imageXtal = byteOf(imageOptionValues(run, row)[1], 2) & row.xtalMask;
  if (deviceXtal == imageXtal || !checkOn) return true;
  return failWith(IspError::XtalMismatch);
}

}  // namespace isp
