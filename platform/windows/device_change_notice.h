// The device notices of WM_DEVICECHANGE as the rest of the program sees them:
// arrival and removal of a member of the USB device interface class, named by
// its device interface name in UTF-8 (\\?\USB#VID_0C45&PID_7300#...#{class}).
#pragma once

#include <windows.h>

#include <optional>

#include "platform/usb/usb_device_notice.h"

namespace platform {

// The USB device interface class: whole devices, not their interfaces.
inline constexpr GUID kUsbDeviceInterfaceClass = {
    0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};

// The class of the message-only window that receives the notices.
inline constexpr const wchar_t* kDeviceNoticeWindowClass = L"TavrelUsbDeviceNotices";

// The notice of one WM_DEVICECHANGE (`event` its wParam, `record` its
// lParam); nullopt for other events, device types and classes, and for a
// record without a name.
std::optional<UsbDeviceNotice> usbNoticeFromDeviceChange(WPARAM event, LPARAM record);

}  // namespace platform
