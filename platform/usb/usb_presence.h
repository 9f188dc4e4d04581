// The present USB devices with their first hardware identifier in the form
// Windows gives it, "USB\VID_0C45&PID_7300&REV_0100": on Linux read from
// <sysfs>/bus/usb/devices, on Windows from SetupAPI's devices of the USB
// enumerator. The station's presence query searches these texts.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

#ifndef _WIN32
// Devices under `sysfsRoot`, ordered by their kernel names.
std::vector<std::string> presentUsbHardwareIds(const std::filesystem::path& sysfsRoot);
#endif

// The same under the process-wide sysfs root; on Windows the system's devices.
std::vector<std::string> presentUsbHardwareIds();

}  // namespace platform
