/*
 * Builds the list of hardware identifiers from sysfs attribute files. Folder paths are collected
 * and sorted first; then the vendor, product and revision numbers are read from each and formatted
 * as one text. The overload without arguments runs the same scan on the root that systemRoots()
 * gives.
 */
#include "platform/usb/usb_presence.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "platform/sysfs/sysfs_reader.h"
#include "platform/system_roots/system_roots.h"
#include "platform/text/hex_number.h"

namespace platform {
namespace {

std::optional<uint32_t> hexAttribute(const std::filesystem::path& folder, const char* name) {
  const auto text = readAttribute(folder / name);
  return text ? parseHex(*text, 4) : std::nullopt;
}

}  // namespace

std::vector<std::string> presentUsbHardwareIds(const std::filesystem::path& sysfsRoot) {
  std::vector<std::filesystem::path> folders;
  std::error_code error;
  // The error_code forms do not throw: a missing folder gives an empty list, and an error midway
  // ends the scan with the folders found so far.
  for (std::filesystem::directory_iterator it(sysfsRoot / "bus" / "usb" / "devices", error), end;
       !error && it != end; it.increment(error)) {
    folders.push_back(it->path());
  }
  std::sort(folders.begin(), folders.end());

  std::vector<std::string> ids;
  for (const auto& folder : folders) {
    // Interfaces have no idVendor: only devices get an identifier.
    const auto vendor = hexAttribute(folder, "idVendor");
    const auto product = hexAttribute(folder, "idProduct");
    if (!vendor || !product) continue;
    // A device without a readable bcdDevice is still listed, as REV_0000.
    const uint32_t revision = hexAttribute(folder, "bcdDevice").value_or(0);
    char id[40];
    std::snprintf(id, sizeof id, "USB\\VID_%04X&PID_%04X&REV_%04X", *vendor, *product, revision);
    ids.emplace_back(id);
  }
  return ids;
}

std::vector<std::string> presentUsbHardwareIds() {
  return presentUsbHardwareIds(systemRoots().sysfs);
}

}  // namespace platform
