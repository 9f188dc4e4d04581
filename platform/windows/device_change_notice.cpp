/*
 * Turns the two parameters of a WM_DEVICECHANGE message into a notice, or into nothing when a
 * check fails. The event code is tested first, because `record` is read as a broadcast record only
 * for arrivals and removals. Then come the record's type, size and class, and last its name,
 * converted to UTF-8.
 */
#include "platform/windows/device_change_notice.h"

#include <dbt.h>

#include <cstddef>
#include <cwchar>
#include <string_view>

#include "platform/windows/windows_text.h"

namespace platform {

std::optional<UsbDeviceNotice> usbNoticeFromDeviceChange(WPARAM event, LPARAM record) {
  UsbDeviceEvent kind = UsbDeviceEvent::Arrival;
  if (event == DBT_DEVICEREMOVECOMPLETE) {
    kind = UsbDeviceEvent::Removal;
  } else if (event != DBT_DEVICEARRIVAL) {
    return std::nullopt;
  }
  const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(record);
  constexpr std::size_t kNameOffset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
  // The size must exceed the name's offset, so that the class GUID lies inside the record and the
  // subtraction below cannot wrap around.
  if (header == nullptr || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE ||
      header->dbch_size <= kNameOffset)
    return std::nullopt;
  const auto* device = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(header);
  if (!IsEqualGUID(device->dbcc_classguid, kUsbDeviceInterfaceClass)) return std::nullopt;
  // The name ends at its terminator or with the record, whichever comes first.
  const auto* name =
      reinterpret_cast<const wchar_t*>(reinterpret_cast<const char*>(header) + kNameOffset);
  // With the name at offset 28, a record of 128 bytes has room for (128 - 28) / 2 = 50 characters.
  const std::size_t room = (header->dbch_size - kNameOffset) / sizeof(wchar_t);
  const std::wstring_view text(name, ::wcsnlen(name, room));
  if (text.empty()) return std::nullopt;
  return UsbDeviceNotice{kind, wideToUtf8(text)};
}

}  // namespace platform
