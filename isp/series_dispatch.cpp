/*
 * Takes one device from ISP entry to the programming sequence that suits it. workDevice picks the
 * working function by series; the 8-bit series share workSn8Series, steered by a SeriesRule, while
 * SNX_WorkSN32 has its own checks. Both compare the version answer with the kSeries entry and
 * choose the chip row before a sequence starts, because the sequences read their addresses and
 * counts from that row. The answer, stamp and row live in the ISP context, where later steps find
 * them.
 */
#include "isp/series_dispatch.h"

#include <cstdio>
#include <cstring>

#include "isp/chip_parameters.h"
#include "isp/isp_context.h"
#include "isp/program_64.h"
#include "isp/program_sn8.h"
#include "isp/sequence_support.h"

namespace isp {
namespace {

// None marks a combination that has no sequence; runSequence turns it into VersionNotSupported.
enum class Sequence { None, ProfileA, ProfileB, ProfileC, ProfileD, ProfileE, BootPage, E88B };

// How an 8-bit series picks its sequence from the version answer.
struct SeriesRule {
  IspError chipIdError;    // wrong chip ID bytes
  int comparedStampBytes;  // bytes of answer and image stamp compared
  Sequence variant0;       // stamp equal, variant 0
  Sequence variant1;       // stamp equal, variant 1
  Sequence unstamped;      // stamp differs, variant 0, image without a stamp
};

// Wrong chip ID bytes: another chip; the SN8F2267D reports them as a stamp mismatch.
constexpr IspError kOtherChip = IspError::VersionNotForChip;
constexpr IspError kOtherStamp = IspError::ImageVersionMismatch;

using enum Sequence;
// The last three columns are variant0, variant1 and unstamped. Here a matching stamp gives
// ProfileB for variant 0 and ProfileA for variant 1, and an unstamped image on variant 0 gives
// ProfileB.
constexpr SeriesRule kSeries0{kOtherChip, 4, ProfileB, ProfileA, ProfileB};
constexpr SeriesRule kSeries1{kOtherChip, 4, ProfileD, ProfileC, ProfileD};
constexpr SeriesRule kSeries2{kOtherChip, 4, ProfileB, None, None};
constexpr SeriesRule kSeries3{kOtherChip, 4, ProfileA, None, ProfileB};
constexpr SeriesRule kSeries4{kOtherChip, 4, ProfileC, None, ProfileD};
// With two bytes compared, the version bytes of the image stamp may differ from the answer; only
// the chip ID part must agree.
constexpr SeriesRule kSeries8{kOtherStamp, 2, ProfileE, BootPage, None};
constexpr SeriesRule kSeries12{kOtherChip, 4, E88B, None, E88B};

bool runSequence(const RunRecord& run, Sequence sequence) {
  switch (sequence) {
    case Sequence::ProfileA: return ProgramSn8(run, Sn8Profile::A);
    case Sequence::ProfileB: return ProgramSn8(run, Sn8Profile::B);
    case Sequence::ProfileC: return ProgramSn8(run, Sn8Profile::C);
    case Sequence::ProfileD: return ProgramSn8(run, Sn8Profile::D);
    case Sequence::ProfileE: return ProgramSn8(run, Sn8Profile::E);
    case Sequence::BootPage:
      // Without a boot page of the user's the page cannot be rewritten, and
      // nothing may be erased.
      if (!ispContext().worker.bootPageLoaded) return failWith(IspError::VersionNotSupported);
      return ProgramSn8BootPage(run);
    case Sequence::E88B: return ProgramSn8E88B(run);
    case Sequence::None: break;
  }
  return failWith(IspError::VersionNotSupported);
}

// Steps 1 to 4 of every working function: fresh answer and stamp, the
// status line, and the ISP entry request (which records EnterIspFailed).
bool enterIsp(const RunRecord& run) {
  WorkerState& worker = ispContext().worker;
  // Cleared first, so a device that fails to enter ISP does not leave the previous device's values
  // behind.
  worker.deviceVersionAnswer = {};
  worker.versionStamp = {};
  run.channel->vendorId = run.vendorId;
  run.channel->productId = run.productId;
  // The precision pads with zeros: vendor ID 0x12A prints as 012A and device 3 as 003.
  std::snprintf(worker.statusText.data(), worker.statusText.size(),
                "----VID: %.4X  PID: %.4X-----  No. %.3d", run.vendorId, run.productId,
                run.deviceNumber);
  return EnterIspMode(run.vendorId, run.productId, run.series);
}

// Stores the answer's version bytes and chooses the chip row; a row past the
// table has no parameters (VersionNotSupported).
bool chooseChipRow(const RunRecord& run, int32_t rowOffset) {
  WorkerState& worker = ispContext().worker;
  SeriesRunState& seriesRun = ispContext().seriesRun[static_cast<std::size_t>(run.series)];
  seriesRun.versionBytes = {worker.deviceVersionAnswer[2], worker.deviceVersionAnswer[3]};
  const int32_t row = kSeries[static_cast<std::size_t>(run.series)].firstChipRow + rowOffset;
  // The bound is the end of the whole table, not of the series' own rows, so callers still have to
  // reject variants they do not support. On failure chipRow keeps its former value, though
  // versionBytes is already updated.
  if (row >= kChipRowCount) return failWith(IspError::VersionNotSupported);
  seriesRun.chipRow = row;
  return true;
}

bool workSn8Series(const RunRecord& run, const SeriesRule& rule) {
  WorkerState& worker = ispContext().worker;
  if (!enterIsp(run)) return false;
  std::array<uint8_t, 4>& answer = worker.deviceVersionAnswer;
  if (run.channel->GetFirmwareVersion(answer) != kSuccess)
    return failWith(IspError::VersionHandshakeFailed);
  const SeriesInfo& series = kSeries[static_cast<std::size_t>(run.series)];
  // Bytes 0 and 1 of the answer are the chip ID; bytes 2 and 3 are the version, and byte 3 also
  // serves as the variant.
  if (answer[0] != series.chipId[0] || answer[1] != series.chipId[1]) {
    return failWith(rule.chipIdError);
  }
  const uint8_t variant = answer[3];
  // The variant is the row offset: variant 1 uses the row after the series' first one. This has to
  // come before chipRowInUse, which reads the stored choice.
  if (!chooseChipRow(run, variant)) return false;

  const ChipParameters& row = chipRowInUse(run);
  // The stamp's place in the image depends on the chip row and is a word address, so it is doubled
  // to get the byte offset.
  std::memcpy(worker.versionStamp.data(), run.image + 2 * std::size_t{row.versionStamp}, 4);
  const std::array<uint8_t, 4>& stamp = worker.versionStamp;

  if (std::memcmp(answer.data(), stamp.data(), std::size_t(rule.comparedStampBytes)) == 0) {
    // Variants from 2 up have no sequence even when the stamp matches, and end in
    // VersionNotSupported.
    const Sequence chosen =
        variant == 0 ? rule.variant0 : (variant == 1 ? rule.variant1 : Sequence::None);
    return runSequence(run, chosen);
  }
  // The fourth stamp byte is not looked at: 00 00 00 01 still counts as unstamped. On series 3
  // such an image runs ProfileB, where a matching stamp would run ProfileA.
  const bool unstampedImage = stamp[0] == 0 && stamp[1] == 0 && stamp[2] == 0;
  if (variant == 0 && unstampedImage && rule.unstamped != Sequence::None) {
    return runSequence(run, rule.unstamped);
  }
  return failWith(IspError::ImageVersionMismatch);
}

bool isDownloadableSecurityByte(uint8_t value) {
  return value == 0xFF || value == 0xA5 || value == 0x5A;
}

}  // namespace

bool SNX_WorkSeries0(const RunRecord& run) { return workSn8Series(run, kSeries0); }
bool SNX_WorkSeries1(const RunRecord& run) { return workSn8Series(run, kSeries1); }
bool SNX_WorkSeries2(const RunRecord& run) { return workSn8Series(run, kSeries2); }
bool SNX_WorkSeries3(const RunRecord& run) { return workSn8Series(run, kSeries3); }
bool SNX_WorkSeries4(const RunRecord& run) { return workSn8Series(run, kSeries4); }
bool SNX_WorkSeries8(const RunRecord& run) { return workSn8Series(run, kSeries8); }
bool SNX_WorkSeries12(const RunRecord& run) { return workSn8Series(run, kSeries12); }

bool SNX_WorkSN32(const RunRecord& run) {
  WorkerState& worker = ispContext().worker;
  if (!enterIsp(run)) return false;
  std::array<uint8_t, 4>& answer = worker.deviceVersionAnswer;
  if (run.channel->GetFirmwareVersion64(answer, worker.secondVersionValue) != kSuccess) {
    return failWith(IspError::VersionHandshakeFailed);
  }
  const SeriesInfo& series = kSeries[static_cast<std::size_t>(run.series)];
  // All four bytes must match here, while the 8-bit series check only the chip ID against kSeries.
  if (answer[0] != series.chipId[0] || answer[1] != series.chipId[1] ||
      answer[2] != series.expectedVersion[0] || answer[3] != series.expectedVersion[1]) {
    return failWith(IspError::VersionNotForChip);
  }
  if (!isDownloadableSecurityByte(worker.secondVersionValue[2]) ||
      !isDownloadableSecurityByte(worker.secondVersionValue[3])) {
    return failWith(IspError::Cs3DownloadUnsupported);
  }
  // The row offset is byte 2 here, not byte 3 as for the 8-bit series.
  if (!chooseChipRow(run, answer[2])) return false;
  // Only version byte 0 has a sequence. The check follows chooseChipRow, so the version bytes are
  // stored even for a refused device.
  if (answer[2] != 0) return failWith(IspError::VersionNotSupported);
  return ProgramSn32(run);
}

bool workDevice(const RunRecord& run) {
  switch (run.series) {
    case 0: return SNX_WorkSeries0(run);
    case 1: return SNX_WorkSeries1(run);
    case 2:
    // Series 5 shares the rule but not the data: run.series stays 5, so its own kSeries entry
    // supplies the chip ID and first row.
    case 5: return SNX_WorkSeries2(run);
    case 3: return SNX_WorkSeries3(run);
    case 4: return SNX_WorkSeries4(run);
    case 8: return SNX_WorkSeries8(run);
    case 9:
    case 10:
    case 11: return SNX_WorkSN32(run);
    case 12: return SNX_WorkSeries12(run);
    default:
      return failWith(IspError::VersionNotSupported);  // series 6 and 7: no sequence for them
  }
}

}  // namespace isp
