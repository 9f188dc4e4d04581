// Report descriptors of the interfaces a keyboard with an ISP boot loader
// shows, for tests that plug in fake interfaces.
#pragma once

#include <cstdint>
#include <vector>

namespace fake_hidraw {

// Vendor collection with one feature report of `payloadBytes` bytes and no
// report IDs: the boot loader's ISP interface (8 or 64 bytes).
std::vector<uint8_t> vendorFeatureDescriptor(uint8_t payloadBytes);

// The same with report ID `reportId` on its feature report.
std::vector<uint8_t> vendorFeatureWithReportIdDescriptor(uint8_t reportId, uint8_t payloadBytes);

// Vendor collection with 64-byte input and output reports and no report IDs:
// the running firmware's interface for 65-byte report exchanges.
std::vector<uint8_t> vendorInputOutputDescriptor();

// The boot keyboard: 8-byte input, 1-byte LED output, no feature report.
std::vector<uint8_t> bootKeyboardDescriptor();

// Keyboard (report ID 1) and consumer control (report ID 2) in one interface.
std::vector<uint8_t> compositeKeyboardDescriptor();

}  // namespace fake_hidraw
