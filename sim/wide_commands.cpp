// The 64-byte command set of the SN32 boot loader. Addresses are byte
// addresses of the flash; erase blocks are 1 KB.
#include <algorithm>

#include "sim/boot_loader.h"
#include "sim/byte_order.h"

namespace sim {

BootLoader::Reply BootLoader::wideCommand(std::span<const uint8_t> request) {
  switch (request[0]) {
    case 0x01:
      return wideVersion(request);
    case 0x02:
      wideOption_ = 0xFFFFFFFF;  // the code option erase
      return answered(request, kStatusOk, kWideOptionBusy);
    case 0x03:
      wideOption_ = le32(request, 4);  // stored as sent
      return answered(request, kStatusOk, kWideOptionBusy);
    case 0x04: {
      Reply reply = eraseBlocks(request, le16(request, 4), request[8]);
      // The erase answer carries the checksum of the whole flash.
      if (reply.bytes[4] == kStatusOk) putLe16(reply.bytes, 8, memory_.wordSum(0, memory_.size()));
      return reply;
    }
    case 0x05:
      return startRun(request, le32(request, 4), le16(request, 8));
    case 0x07:
      return returnToUserMode(request);
    default:
      return refused(request);
  }
}

BootLoader::Reply BootLoader::wideVersion(std::span<const uint8_t> request) {
  Reply reply = answered(request, kStatusOk);
  std::copy(version_.begin(), version_.end(), reply.bytes.begin() + 8);
  putLe32(reply.bytes, 12, wideOption_);
  return reply;
}

}  // namespace sim
