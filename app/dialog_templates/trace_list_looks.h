// The trace window's list as both front ends draw it: the columns' widths as
// designed (a column whose heading or widest value needs more in the font in
// use gets more, and the Data column takes what the window has left over,
// never less than kTraceDataMinimumWidth), and its colours.
#pragma once

#include "app/dialog_templates/station_looks.h"
#include "diag/trace_ring.h"

namespace app {

inline constexpr int kTraceColumnWidths[diag::kTraceColumnCount] = {50, 427, 147, 52, 80};
inline constexpr int kTraceDataMinimumWidth = 120;
inline constexpr Rgb kTraceText{0xFF, 0xFF, 0xFF};
inline constexpr Rgb kTraceBackground{0x00, 0x80, 0x80};

}  // namespace app
