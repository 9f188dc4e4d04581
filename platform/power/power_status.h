// The AC line status as the power status query reports it, read from
// <sysfs>/class/power_supply.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace platform {

enum class AcLineStatus : uint8_t { Offline = 0, Online = 1, Unknown = 255 };

// The power status query. Online when an external supply (mains, USB, ...)
// is online; Offline when external supplies exist but none is online, or
// when there are none and a system battery is discharging; Unknown
// otherwise, as on a machine without power supplies. Batteries and chargers
// of peripherals (scope "Device") are not the system's and are left out.
// nullopt when the query fails: the supplies folder is there but cannot be
// listed.
std::optional<AcLineStatus> queryAcLineStatus(const std::filesystem::path& sysfsRoot);

// The same under the process-wide sysfs root (TAVREL_SYSTEM_ROOT).
std::optional<AcLineStatus> queryAcLineStatus();

// The query with a failure read as Unknown.
AcLineStatus acLineStatus(const std::filesystem::path& sysfsRoot);
AcLineStatus acLineStatus();

}  // namespace platform
