// clang-format off
#include <windows.h>
#include <setupapi.h>
// clang-format on

#include <vector>

#include "platform/usb/usb_presence.h"
#include "platform/windows/windows_text.h"

namespace platform {
namespace {

// The first string of the device's hardware identifiers, or an empty text
// when it has none (or went away meanwhile).
std::wstring firstHardwareId(HDEVINFO set, SP_DEVINFO_DATA& device) {
  DWORD required = 0;
  ::SetupDiGetDeviceRegistryPropertyW(set, &device, SPDRP_HARDWAREID, nullptr, nullptr, 0,
                                      &required);
  if (required == 0) return {};
  // A list of strings ending in an empty one; two extra terminators in case
  // the stored value lacks its own.
  std::vector<wchar_t> ids(required / sizeof(wchar_t) + 2, L'\0');
  if (!::SetupDiGetDeviceRegistryPropertyW(set, &device, SPDRP_HARDWAREID, nullptr,
                                           reinterpret_cast<BYTE*>(ids.data()), required, nullptr))
    return {};
  return ids.data();
}

}  // namespace

std::vector<std::string> presentUsbHardwareIds() {
  std::vector<std::string> ids;
  HDEVINFO set = ::SetupDiGetClassDevsW(nullptr, L"USB", nullptr, DIGCF_PRESENT | DIGCF_ALLCLASSES);
  if (set == INVALID_HANDLE_VALUE) return ids;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  for (DWORD index = 0; ::SetupDiEnumDeviceInfo(set, index, &device); ++index) {
    const std::wstring id = firstHardwareId(set, device);
    if (!id.empty()) ids.push_back(wideToUtf8(id));
  }
  ::SetupDiDestroyDeviceInfoList(set);
  return ids;
}

}  // namespace platform
