// Device notices on Windows: what a WM_DEVICECHANGE record becomes, and the
// watcher's window delivering them to its listener on its own thread.
// clang-format off
#include <windows.h>
#include <dbt.h>
// clang-format on
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/usb/usb_device_watcher.h"
#include "platform/windows/device_change_notice.h"

namespace {

using platform::UsbDeviceEvent;
using platform::UsbDeviceNotice;

// The name starts at byte 28, while sizeof gives 32 because it counts the one-character array and
// padding. Sizes in dbcc_size are therefore reckoned from this offset.
constexpr std::size_t kNameOffset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
constexpr GUID kHidInterfaceClass = {
    0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
const std::wstring kKeyboardName =
    L"\\\\?\\USB#VID_0C45&PID_7300#5&1a2b3c4d&0&2#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";
const std::string kKeyboardNameUtf8 =
    "\\\\?\\USB#VID_0C45&PID_7300#5&1a2b3c4d&0&2#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";

// A device interface record as the system sends it: the terminated name
// after the fixed part, dbcc_size covering both.
class InterfaceRecord {
 public:
  // The division rounds down and the added element makes up for it: an empty name gives (32 + 2) /
  // 4 + 1 = 9 DWORDs, 36 bytes where 30 are used. The vector starts zeroed, so fields not set here
  // are zero.
  explicit InterfaceRecord(const std::wstring& name,
                           const GUID& interfaceClass = platform::kUsbDeviceInterfaceClass,
                           DWORD deviceType = DBT_DEVTYP_DEVICEINTERFACE)
      : storage_((sizeof(DEV_BROADCAST_DEVICEINTERFACE_W) + (name.size() + 1) * sizeof(wchar_t)) /
                     sizeof(DWORD) +
                 1) {
    record()->dbcc_size = static_cast<DWORD>(kNameOffset + (name.size() + 1) * sizeof(wchar_t));
    record()->dbcc_devicetype = deviceType;
    record()->dbcc_classguid = interfaceClass;
    std::memcpy(reinterpret_cast<char*>(record()) + kNameOffset, name.c_str(),
                (name.size() + 1) * sizeof(wchar_t));
  }

  // A record that claims only the first `characters` of its name.
  InterfaceRecord& claimingNameLength(std::size_t characters) {
    // Only the claimed size changes; the whole name stays in storage. With 8 characters the size
    // is 28 + 16 = 44, and a reader that went by the terminator instead would return the full name
    // and fail the comparison.
    record()->dbcc_size = static_cast<DWORD>(kNameOffset + characters * sizeof(wchar_t));
    return *this;
  }

  // The pointer leads into this object's own storage, so the record must outlive the call it is
  // passed to. It is worked out afresh on each call, so a copied record points to its own copy.
  LPARAM lParam() { return reinterpret_cast<LPARAM>(record()); }

 private:
  DEV_BROADCAST_DEVICEINTERFACE_W* record() {
    return reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(storage_.data());
  }

  std::vector<DWORD> storage_;  // DWORD-aligned, as the system's records are
};

// An empty expected value means that the message must produce no notice.
struct RecordCase {
  const char* what;
  WPARAM event;
  InterfaceRecord record;
  std::optional<UsbDeviceNotice> expected;
};

// The UTF-8 case turns U+00C4 into C3 84 and U+20AC into E2 82 AC. Its expected literal is split
// before the 1 because a hex escape would otherwise take that digit as part of itself.
TEST(DeviceChangeNotice, RecordsOfUsbDevicesBecomeNoticesAndOthersNone) {
  const RecordCase cases[] = {
      {"arrival", DBT_DEVICEARRIVAL, InterfaceRecord(kKeyboardName),
       UsbDeviceNotice{UsbDeviceEvent::Arrival, kKeyboardNameUtf8}},
      {"removal, a serial number outside ASCII in UTF-8", DBT_DEVICEREMOVECOMPLETE,
       InterfaceRecord(L"\\\\?\\USB#VID_0C45&PID_7300#K\u00c4\u20ac1#{x}"),
       UsbDeviceNotice{UsbDeviceEvent::Removal,
                       "\\\\?\\USB#VID_0C45&PID_7300#K\xc3\x84\xe2\x82\xac"
                       "1#{x}"}},
      {"a name that runs past its record ends with the record", DBT_DEVICEARRIVAL,
       InterfaceRecord(kKeyboardName).claimingNameLength(8),
       UsbDeviceNotice{UsbDeviceEvent::Arrival, kKeyboardNameUtf8.substr(0, 8)}},
      {"a question before a removal is no removal", DBT_DEVICEQUERYREMOVE,
       InterfaceRecord(kKeyboardName), std::nullopt},
      {"an interface of the HID class", DBT_DEVICEARRIVAL,
       InterfaceRecord(kKeyboardName, kHidInterfaceClass), std::nullopt},
      {"a volume", DBT_DEVICEARRIVAL,
       InterfaceRecord(kKeyboardName, platform::kUsbDeviceInterfaceClass, DBT_DEVTYP_VOLUME),
       std::nullopt},
      {"no name", DBT_DEVICEARRIVAL, InterfaceRecord(L""), std::nullopt},
      {"no room for a name", DBT_DEVICEARRIVAL,
       InterfaceRecord(kKeyboardName).claimingNameLength(0), std::nullopt},
  };
  // Cases are copied because lParam() is not const while the table is.
  for (RecordCase c : cases) {
    SCOPED_TRACE(c.what);
    const auto notice = platform::usbNoticeFromDeviceChange(c.event, c.record.lParam());
    // Presence must agree before either value is read; when both are empty there is nothing more
    // to compare.
    ASSERT_EQ(notice.has_value(), c.expected.has_value());
    if (!notice) continue;
    EXPECT_EQ(notice->event, c.expected->event);
    EXPECT_EQ(notice->deviceInterfaceName, c.expected->deviceInterfaceName);
  }
  // A message may carry no record at all, which has to be recognised before anything is read
  // through the pointer.
  EXPECT_EQ(platform::usbNoticeFromDeviceChange(DBT_DEVICEARRIVAL, 0), std::nullopt);
}

// Message-only windows are not found among the top-level ones, so the search names HWND_MESSAGE as
// the parent. Null means that no window of the class exists.
HWND noticeWindow() {
  return ::FindWindowExW(HWND_MESSAGE, nullptr, platform::kDeviceNoticeWindowClass, nullptr);
}

TEST(UsbDeviceWatcher, DeliversWhatItsWindowReceivesAndClosesItOnStop) {
  std::mutex lock;
  std::vector<UsbDeviceNotice> received;
  // Called on the watcher's thread while the test reads the list on its own, hence the mutex. The
  // watcher is declared after the mutex and the list, so it is destroyed, and thereby stopped,
  // before they go.
  const auto record = [&](const UsbDeviceNotice& notice) {
    std::lock_guard guard(lock);
    received.push_back(notice);
  };
  platform::UsbDeviceWatcher watcher;
  std::string error;
  ASSERT_TRUE(watcher.start(record, error)) << error;
  const HWND window = noticeWindow();
  ASSERT_NE(window, nullptr);

  // SendMessage returns once the watcher's thread has handled the message.
  InterfaceRecord keyboard(kKeyboardName);
  ::SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, keyboard.lParam());
  ::SendMessageW(window, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
  ::SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, keyboard.lParam());
  {
    std::lock_guard guard(lock);
    // Three messages were sent, but DBT_DEVNODES_CHANGED names no device and brings no notice.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].event, UsbDeviceEvent::Arrival);
    EXPECT_EQ(received[1].event, UsbDeviceEvent::Removal);
    EXPECT_EQ(received[1].deviceInterfaceName, kKeyboardNameUtf8);
  }

  watcher.stop();
  EXPECT_FALSE(watcher.running());
  // The window must be gone by the time stop() returns, not at some later moment.
  EXPECT_EQ(noticeWindow(), nullptr);
  watcher.stop();  // a second stop does nothing

  // It can be started again after a stop, and the destructor stops it.
  ASSERT_TRUE(watcher.start(record, error)) << error;
  EXPECT_NE(noticeWindow(), nullptr);
}

}  // namespace
