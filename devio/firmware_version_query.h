// Asks the keyboard's running firmware for its version: two 65-byte report
// exchanges, the second of which answers the version in bytes 5 to 8.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "devio/xhid.h"

namespace devio {

class FirmwareVersionQuery {
 public:
  // Runs both exchanges on the interface chosen by the identifiers and the
  // interface text; true when the version was read. After a failure the
  // version text keeps its previous value.
  bool run(uint16_t productId, uint16_t vendorId, const std::string& interfaceText);

  // "%d.%d.%d.%d" of the last version read; empty until one was read.
  const std::string& versionText() const { return versionText_; }
  // Why the last failed exchange failed, naming the device; empty after success.
  const std::string& lastError() const { return lastError_; }

 private:
  using Request = std::array<uint8_t, 5>;
  // One exchange on a fresh handle; the reply lands in `reply`.
  bool exchange(const Request& request, uint16_t productId, uint16_t vendorId,
                const std::string& interfaceText, xHID::Report& reply);

  std::string versionText_;
  std::string lastError_;
};

}  // namespace devio
