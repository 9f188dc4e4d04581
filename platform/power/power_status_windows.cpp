/*
 * Answers the AC line query from GetSystemPowerStatus; values other than 0 and 1 read as Unknown,
 * and only a failed call gives nullopt.
 */
#include <windows.h>

#include "platform/power/power_status.h"

namespace platform {

std::optional<AcLineStatus> queryAcLineStatus() {
  SYSTEM_POWER_STATUS status{};
  if (!::GetSystemPowerStatus(&status)) return std::nullopt;
  switch (status.ACLineStatus) {
    case 0:
      return AcLineStatus::Offline;
    case 1:
      return AcLineStatus::Online;
    default:
      return AcLineStatus::Unknown;
  }
}

}  // namespace platform
