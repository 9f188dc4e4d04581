// The series of a chip, and what it means for the ISP interface.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace app {

// The series of a chip name (with or without its trailing blank); nullopt for
// a name the table does not hold.
std::optional<int32_t> seriesOfChip(const std::string& chipName);

// The feature report length (report ID byte included) a series' boot loader uses.
int32_t reportLengthForSeries(int32_t series);

}  // namespace app
