// The version the keyboard's running firmware reports, asked through its own
// HID interface (not the boot loader's).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace app {

// "%d.%d.%d.%d" from the interface chosen by the identifiers and the text its
// path holds ([USB] MI); nullopt with `error` naming the device when the
// keyboard does not answer.
std::optional<std::string> askFirmwareVersion(uint16_t vendorId, uint16_t productId,
                                              const std::string& interfaceText, std::string& error);

}  // namespace app
