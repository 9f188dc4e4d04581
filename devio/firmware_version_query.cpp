#include "devio/firmware_version_query.h"

#include <algorithm>

#include "diag/text_format.h"

namespace devio {
namespace {

constexpr std::array<uint8_t, 5> kFirstRequest = {0x00, 0x80, 0x00, 0xA5, 0x5A};
constexpr std::array<uint8_t, 5> kVersionRequest = {0x00, 0x80, 0x01, 0x0D, 0x00};

}  // namespace

bool FirmwareVersionQuery::run(uint16_t productId, uint16_t vendorId,
                               const std::string& interfaceText) {
  xHID::Report reply{};
  // The second exchange runs whatever the first one answered.
  exchange(kFirstRequest, productId, vendorId, interfaceText, reply);
  if (!exchange(kVersionRequest, productId, vendorId, interfaceText, reply)) return false;
  versionText_ = diag::formatText("%d.%d.%d.%d", reply[5], reply[6], reply[7], reply[8]);
  lastError_.clear();
  return true;
}

bool FirmwareVersionQuery::exchange(const Request& request, uint16_t productId, uint16_t vendorId,
                                    const std::string& interfaceText, xHID::Report& reply) {
  xHID hid;  // traced only with a trace list, which the query does not give
  hid.traceFlag = true;
  std::copy(request.begin(), request.end(), hid.reportBuffer.begin());
  const bool ok = hid.Device_Open(productId, vendorId, interfaceText) &&
                  hid.writeReport(hid.reportBuffer) && hid.readReport(hid.reportBuffer);
  if (!ok) {
    lastError_ = hid.lastError();
    return false;  // a handle left open is released with it
  }
  hid.Device_Close();
  reply = hid.reportBuffer;
  return true;
}

}  // namespace devio
