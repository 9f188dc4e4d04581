// The working functions: one device of a run, from ISP entry and the version
// check to the programming sequence that fits series, variant and stamp.
#pragma once

#include "isp/run_record.h"

namespace isp {

bool SNX_WorkSeries0(const RunRecord& run);
bool SNX_WorkSeries1(const RunRecord& run);
bool SNX_WorkSeries2(const RunRecord& run);  // series 2 and 5
bool SNX_WorkSeries3(const RunRecord& run);
bool SNX_WorkSeries4(const RunRecord& run);
bool SNX_WorkSeries8(const RunRecord& run);
bool SNX_WorkSN32(const RunRecord& run);     // series 9 to 11
bool SNX_WorkSeries12(const RunRecord& run);

// The working function of a series. Series without one (6 and 7) end the
// device with VersionNotSupported.
bool workDevice(const RunRecord& run);

}  // namespace isp
