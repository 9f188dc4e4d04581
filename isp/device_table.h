// The qualifying ISP interfaces found by discovery, and the one feature
// report buffer that every transfer goes through.
#pragma once

#include <array>
#include <cstdint>

#include "platform/hid/hid_backend.h"

namespace isp {

constexpr int kDeviceTableSize = 8;
constexpr std::size_t kDevicePathSize = 256;  // 255 characters and a terminator
constexpr int32_t kDiscoveryFailed = static_cast<int32_t>(0x80004005);

struct DeviceEntry {
  int32_t index = 0;
  std::array<char, kDevicePathSize> path{};
  platform::HidCapabilities capabilities;
  platform::HidAttributes attributes;
};

struct DeviceTable {
  std::array<DeviceEntry, kDeviceTableSize> entries{};
  int32_t count = 0;
  int32_t selectedIndex = 0;
  int32_t requestedReportLength = 9;  // payload + report ID byte
  platform::HidInterfaceClass interfaceClass = platform::HidInterfaceClass::Hid;
  std::array<uint8_t, 65> reportBuffer{};
};

// Stores payload length + 1 as the requested feature report length.
int32_t SNX_SetReportLength(int32_t payloadLength);

// One enumeration pass over the current interface class: 0 or kDiscoveryFailed.
int32_t SNX_Find_HID(uint16_t vendorId, uint16_t productId);

// HID class pass, then mouse and keyboard passes when nothing was taken.
int32_t SNX_DiscoverDevices(uint16_t vendorId, uint16_t productId);

// Sets the selected entry: `index` when it names a filled entry, else 0.
void SNX_SelectDevice(int32_t index);

// One feature report to or from the selected entry; payload only.
bool SNX_SetFeature(const uint8_t* data, int32_t length);
bool SNX_GetFeature(uint8_t* buffer, int32_t length);

}  // namespace isp
