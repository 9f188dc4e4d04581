// Finding the keyboard's ISP interfaces: right vendor and product ID, feature
// reports of exactly the requested length and without report IDs.
#include <algorithm>
#include <cstring>

#include "isp/interface_check.h"
#include "isp/isp_context.h"
#include "isp/snxisp.h"

namespace isp {
namespace {

using platform::HidInterfaceClass;

// The caller must have made sure that a slot is free, as `count` is used as the index unchecked.
void takeInterface(DeviceTable& table, const std::string& path,
                   const platform::HidAttributes& attributes,
                   const platform::HidCapabilities& capabilities) {
  DeviceEntry& entry = table.entries[static_cast<std::size_t>(table.count)];
  entry.index = table.count;
  entry.attributes = attributes;
  entry.capabilities = capabilities;
  entry.path.fill(0);
  std::memcpy(entry.path.data(), path.data(), std::min(path.size(), entry.path.size() - 1));
  ++table.count;
}

}  // namespace

// The extra byte is the report ID: 8 becomes 9 and 64 becomes 65, the size of the report buffer.
// Discovery compares interfaces with this length, so it has to be set first.
int32_t SNX_SetReportLength(int32_t payloadLength) {
  ispContext().devices.requestedReportLength = payloadLength + 1;
  return payloadLength + 1;
}

// Starts from an empty table, so earlier entries and the selection are lost even when nothing is
// found.
int32_t SNX_Find_HID(uint16_t vendorId, uint16_t productId) {
  DeviceTable& table = ispContext().devices;
  table.entries = {};
  table.count = 0;
  table.selectedIndex = 0;

  for (const std::string& path : platform::hidBackend().interfacePaths(table.interfaceClass)) {
    // The table holds eight entries; a ninth qualifying interface is left out.
    if (table.count == kDeviceTableSize) break;
    // A path the table could not hold whole would open another interface.
    if (path.size() >= kDevicePathSize) continue;
    const InterfaceExamination examination =
        examineInterface(path, vendorId, productId, table.requestedReportLength);
    if (examination.verdict == InterfaceVerdict::Qualifies) {
      takeInterface(table, path, examination.attributes, examination.capabilities);
    }
  }
  return table.count > 0 ? 0 : kDiscoveryFailed;
}

// Stops at the first class that yields an entry, and the table keeps that class. Results of
// different classes never mix, since each pass clears the table.
int32_t SNX_DiscoverDevices(uint16_t vendorId, uint16_t productId) {
  DeviceTable& table = ispContext().devices;
  int32_t status = kDiscoveryFailed;
  for (const HidInterfaceClass interfaceClass :
       {HidInterfaceClass::Hid, HidInterfaceClass::Mouse, HidInterfaceClass::Keyboard}) {
    table.interfaceClass = interfaceClass;
    status = SNX_Find_HID(vendorId, productId);
    if (status == 0) break;
  }
  return status;
}

// Falls back to 0 even when the table is empty, so the selected entry is not necessarily a filled
// one.
void SNX_SelectDevice(int32_t index) {
  DeviceTable& table = ispContext().devices;
  table.selectedIndex = (index >= 0 && index < table.count) ? index : 0;
}

}  // namespace isp

using namespace isp;

extern "C" {

// The arguments are ignored in favour of the stored IDs. A count above zero is returned without
// searching; setting either ID resets it and so forces a new search.
int32_t SnxISP_GetDevNum(uint16_t, uint16_t) {
  IspContext& ctx = ispContext();
  if (ctx.devices.count > 0) return ctx.devices.count;
  if (SNX_DiscoverDevices(ctx.vendorId, ctx.productId) != 0) return 0;
  return ctx.devices.count;
}

int32_t SnxISP_SetDevNum(int32_t value) {
  // The cast turns negative values into huge ones, so one comparison covers both ends: -1 becomes
  // 4294967295 and gives 0.
  return static_cast<uint32_t>(value) <= 255 ? value : 0;
}

}  // extern "C"
