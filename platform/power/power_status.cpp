/*
 * Works out the AC line state by walking the supply folders below the given sysfs root. One
 * external supply that is online settles the answer at once; otherwise two flags collect what was
 * seen and are weighed after the loop, once the listing is known to have succeeded.
 */
#include "platform/power/power_status.h"

#include <system_error>

#include "platform/sysfs/sysfs_reader.h"
#include "platform/system_roots/system_roots.h"

namespace platform {

std::optional<AcLineStatus> queryAcLineStatus(const std::filesystem::path& sysfsRoot) {
  bool externalOffline = false;
  bool batteryDischarging = false;
  std::error_code error;
  std::filesystem::directory_iterator it(sysfsRoot / "class" / "power_supply", error);
  // A kernel without the power supply class has no folder: nothing is known,
  // but nothing failed either.
  if (error == std::errc::no_such_file_or_directory) return AcLineStatus::Unknown;
  for (const std::filesystem::directory_iterator end; !error && it != end; it.increment(error)) {
    const std::filesystem::path supply = it->path();
    // A supply without a scope attribute compares unequal to "Device" and so counts as the
    // system's.
    if (readAttribute(supply / "scope") == "Device") continue;
    const auto type = readAttribute(supply / "type");
    if (!type) continue;
    if (*type == "Battery") {
      if (readAttribute(supply / "status") == "Discharging") batteryDischarging = true;
      continue;
    }
    const auto online = readAttribute(supply / "online");
    if (online == "1") return AcLineStatus::Online;
    if (online == "0") externalOffline = true;
  }
  // Also reached when the listing breaks off part way: the flags then cover only some supplies and
  // are not used.
  if (error) return std::nullopt;
  if (externalOffline || batteryDischarging) return AcLineStatus::Offline;
  return AcLineStatus::Unknown;
}

std::optional<AcLineStatus> queryAcLineStatus() { return queryAcLineStatus(systemRoots().sysfs); }

AcLineStatus acLineStatus(const std::filesystem::path& sysfsRoot) {
  return queryAcLineStatus(sysfsRoot).value_or(AcLineStatus::Unknown);
}

}  // namespace platform
