/*
 * Reads the settings section [USB] into a struct whose member initialisers double as the fallback
 * values: each key is read with the field's current value as its default.
 */
#include "devio/usb_section.h"

#include "platform/profile/profile.h"

namespace devio {

UsbSection readUsbSection(const std::string& settingsPath) {
  UsbSection usb;
  const auto readInt = [&](std::string_view key, int32_t defaultValue) {
    return platform::GetPrivateProfileIntW(kUsbSectionName, key, defaultValue, settingsPath);
  };
  const auto readText = [&](std::string_view key, const std::string& defaultValue) {
    return platform::GetPrivateProfileStringW(kUsbSectionName, key, defaultValue, settingsPath);
  };
  // Only the low 16 bits are kept: 65537 is stored as 1.
  usb.pid = static_cast<uint16_t>(readInt("PID", usb.pid));
  usb.vid = static_cast<uint16_t>(readInt("VID", usb.vid));
  usb.ver = static_cast<uint16_t>(readInt("VER", usb.ver));
  usb.verText = readText("VER", usb.verText);
  usb.plugInThenResetUI = readInt("bPlugInThenResetUI", usb.plugInThenResetUI);
  for (std::size_t i = 0; i < kUsbMaskKeys.size(); ++i) {
    // A mask keeps the low 8 bits, so 256 is stored as 0.
    usb.masks[i] = static_cast<uint8_t>(readInt(kUsbMaskKeys[i], usb.masks[i]));
  }
  usb.mi = readText("MI", usb.mi);
  return usb;
}

}  // namespace devio
