#include "platform/windows/windows_hid_backend.h"

// initguid.h first: the keyboard and mouse class GUIDs are defined here.
#include <initguid.h>
// clang-format off
#include <windows.h>
#include <setupapi.h>
// MinGW-w64's HID headers declare HID.DLL's functions without C linkage.
extern "C" {
#include <hidsdi.h>
}
#include <ntddkbd.h>
#include <ntddmou.h>
// clang-format on

#include <vector>

#include "platform/hid/system_hid_backend.h"
#include "platform/windows/unique_handle.h"
#include "platform/windows/windows_hid_device.h"
#include "platform/windows/windows_text.h"

namespace platform {
namespace {

GUID classGuid(HidInterfaceClass interfaceClass) {
  switch (interfaceClass) {
    case HidInterfaceClass::Mouse:
      return GUID_DEVINTERFACE_MOUSE;
    case HidInterfaceClass::Keyboard:
      return GUID_DEVINTERFACE_KEYBOARD;
    case HidInterfaceClass::Hid:
      break;
  }
  GUID hid;
  ::HidD_GetHidGuid(&hid);
  return hid;
}

// The device path of one member of the set, or an empty text when it cannot
// be read (the device went away between the two calls).
std::wstring devicePath(HDEVINFO set, SP_DEVICE_INTERFACE_DATA& interfaceData) {
  DWORD required = 0;
  ::SetupDiGetDeviceInterfaceDetailW(set, &interfaceData, nullptr, 0, &required, nullptr);
  if (required < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) return {};
  // The detail record is variable in length: DWORD-aligned storage of the size asked for.
  std::vector<DWORD> storage((required + sizeof(DWORD) - 1) / sizeof(DWORD));
  auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
  detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
  if (!::SetupDiGetDeviceInterfaceDetailW(set, &interfaceData, detail, required, nullptr,
                                          nullptr)) {
    return {};
  }
  return detail->DevicePath;
}

HidOpenResult openFailure(const std::string& path, DWORD error) {
  const std::string reason = systemErrorText(error);
  switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return {nullptr, HidOpenFailure::PermissionDenied,
              "Cannot open " + path + " for reading and writing: " + reason +
                  ". Another program has the interface open (close the keyboard's own tool), "
                  "or Windows keeps it for itself, as it does keyboard and mouse interfaces."};
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_BAD_DEVICE:
      return {nullptr, HidOpenFailure::NotFound,
              "Cannot open " + path + ": " + reason +
                  ". The keyboard was unplugged; plug it in and search again."};
    default:
      return {nullptr, HidOpenFailure::Other, "Cannot open " + path + ": " + reason + "."};
  }
}

}  // namespace

std::vector<std::string> WindowsHidBackend::interfacePaths(HidInterfaceClass interfaceClass) {
  std::vector<std::string> paths;
  const GUID guid = classGuid(interfaceClass);
  HDEVINFO set =
      ::SetupDiGetClassDevsW(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return paths;
  SP_DEVICE_INTERFACE_DATA interfaceData{};
  interfaceData.cbSize = sizeof interfaceData;
  for (DWORD index = 0; ::SetupDiEnumDeviceInterfaces(set, nullptr, &guid, index, &interfaceData);
       ++index) {
    std::string path = wideToUtf8(devicePath(set, interfaceData));
    if (!path.empty() && path.size() <= kMaxInterfacePathLength) paths.push_back(std::move(path));
  }
  ::SetupDiDestroyDeviceInfoList(set);
  return paths;
}

HidOpenResult WindowsHidBackend::open(const std::string& path, HidAccess access) {
  const DWORD desired = access == HidAccess::ReadWrite ? GENERIC_READ | GENERIC_WRITE : 0;
  // Overlapped, so that input and output reports can be given a time limit.
  UniqueHandle handle(::CreateFileW(utf8ToWide(path).c_str(), desired,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OVERLAPPED, nullptr));
  if (!handle.valid()) return openFailure(path, ::GetLastError());
  return {std::make_unique<WindowsHidDevice>(path, std::move(handle), access), HidOpenFailure::None,
          ""};
}

HidBackend& systemHidBackend() {
  // Never destroyed: a worker still running when the process ends keeps using it.
  static WindowsHidBackend& backend = *new WindowsHidBackend();
  return backend;
}

}  // namespace platform
