// The AC line status as the power status query reports it, read from
// <sysfs>/class/power_supply on Linux.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace platform {

enum class AcLineStatus : uint8_t { Offline = 0, Online = 1, Unknown = 255 };

#ifndef _WIN32
// The power status query. Online when an external supply (mains, USB, ...)
// is online; Offline when external supplies exist but none is online, or
// when there are none and a system battery is discharging; Unknown
// otherwise, as on a machine without power supplies. Batteries and chargers
// of peripherals (scope "Device") are not the system's and are left out.
// nullopt when the query fails: the supplies folder is there but cannot be
// listed.
std::optional<AcLineStatus> queryAcLineStatus(const std::filesystem::path& sysfsRoot);
AcLineStatus acLineStatus(const std::filesystem::path& sysfsRoot);  // a failure read as Unknown
#endif

// This machine's power status: on Linux the query above under the
// process-wide sysfs root (TAVREL_SYSTEM_ROOT), on Windows the system's own
// AC line status (0, 1 or 255). nullopt when the query fails.
std::optional<AcLineStatus> queryAcLineStatus();

// The query with a failure read as Unknown.
inline AcLineStatus acLineStatus() {
  return queryAcLineStatus().value_or(AcLineStatus::Unknown);
}

}  // namespace platform
