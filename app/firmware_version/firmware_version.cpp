/*
 * Runs one query object per call and turns its outcome into an optional: the version text, or
 * nullopt with the query's last error copied into `error`.
 */
#include "app/firmware_version/firmware_version.h"

#include "devio/firmware_version_query.h"

namespace app {

std::optional<std::string> askFirmwareVersion(uint16_t vendorId, uint16_t productId,
                                              const std::string& interfaceText,
                                              std::string& error) {
  devio::FirmwareVersionQuery query;
  if (!query.run(productId, vendorId, interfaceText)) {
    error = query.lastError();
    return std::nullopt;
  }
  return query.versionText();
}

}  // namespace app
