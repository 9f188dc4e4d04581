// The present USB devices with their first hardware identifier in the form
// Windows gives it, "USB\VID_0C45&PID_7300&REV_0100", read from
// <sysfs>/bus/usb/devices. The station's presence query searches these texts.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// Devices under `sysfsRoot`, ordered by their kernel names.
std::vector<std::string> presentUsbHardwareIds(const std::filesystem::path& sysfsRoot);

// The same under the process-wide sysfs root.
std::vector<std::string> presentUsbHardwareIds();

}  // namespace platform
