// The defect codes a result row may carry, with their descriptions as the
// service's table expects them (UTF-8).
#pragma once

#include <array>
#include <string_view>

namespace station {

struct DefectEntry {
  std::string_view code;
  std::string_view description;
};

inline constexpr std::size_t kDefectRows = 31;
// The rows a run reports: a pass, and a failed firmware update.
inline constexpr int kDefectRowPass = 0;
inline constexpr int kDefectRowUnknown = 1;
inline constexpr int kDefectRowFirmwareUpdate = 30;

extern const std::array<DefectEntry, kDefectRows> kDefectTable;

}  // namespace station
