/*
 * Looks up a chip's series in the ISP table and derives the report length from a series.
 */
#include "app/chip_catalog/chip_series.h"

#include "isp/chip_tables.h"

namespace app {

std::optional<int32_t> seriesOfChip(const std::string& chipName) {
  if (chipName.empty()) return std::nullopt;
  // The table is searched with the trailing blank, so it is added when absent.
  const std::string withBlank = chipName.back() == ' ' ? chipName : chipName + " ";
  const auto row = isp::findChipName(withBlank);
  if (!row) return std::nullopt;
  return row->series;
}

int32_t reportLengthForSeries(int32_t series) {
  return isp::payloadLengthForSeries(series) + 1;
}

}  // namespace app
