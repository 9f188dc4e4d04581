// The settings section [USB]: the keyboard's identifiers and the values the
// device watch keeps, with their defaults, in the order of the settings table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace devio {

inline constexpr std::string_view kUsbSectionName = "USB";
inline constexpr std::array<std::string_view, 9> kUsbMaskKeys = {
    "MaskReportId", "MaskButton", "MaskX",     "MaskX_High", "MaskY",
    "MaskY_High",   "MaskXY",     "MaskWheel", "MaskTilt"};
using UsbReportMasks = std::array<uint8_t, kUsbMaskKeys.size()>;

struct UsbSection {
  uint16_t vid = 0;  // 16 bits of the value are used
  uint16_t pid = 0;
  std::string mi;  // text the path of the wanted interface must hold
  uint16_t ver = 0;
  std::string verText = "0000";  // "VER" read a second time, as text
  int32_t plugInThenResetUI = 1;
  UsbReportMasks masks = {255, 255, 255, 255, 255, 255, 255, 255, 255};
};

// Reads "PID", "VID", "VER" (as a number, then as text), "bPlugInThenResetUI",
// the nine masks and "MI"; missing keys keep the defaults above.
UsbSection readUsbSection(const std::string& settingsPath);

}  // namespace devio
