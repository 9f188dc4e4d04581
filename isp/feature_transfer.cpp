// One feature report at a time to or from the selected interface. Each
// transfer opens and closes the interface; nothing stays open between them.
#include <algorithm>
#include <cstring>

#include "isp/interface_check.h"
#include "isp/isp_context.h"

namespace isp {
namespace {

// Owning the device here closes the interface when a transfer returns, on its failure paths too.
struct SelectedInterface {
  std::unique_ptr<platform::HidDevice> device;
  std::size_t reportLength = 0;
};

SelectedInterface openSelected() {
  DeviceTable& table = ispContext().devices;
  const DeviceEntry& entry = table.entries[static_cast<std::size_t>(table.selectedIndex)];
  const std::string path(entry.path.data());
  SelectedInterface selected;
  // Capped at the 65 bytes of the shared buffer, so the spans built from this length cannot run
  // past its end.
  selected.reportLength =
      std::min<std::size_t>(entry.capabilities.featureReportByteLength, table.reportBuffer.size());
  if (path.empty()) return selected;
  selected.device = openInterface(path).device;
  return selected;
}

// Needs a reportLength of at least 1, or the subtraction wraps. A negative length counts as 0; a
// length of 64 with a 9-byte report gives 8, leaving out the report ID byte.
std::size_t payloadBytes(int32_t length, std::size_t reportLength) {
  return std::min<std::size_t>(static_cast<std::size_t>(std::max(length, 0)), reportLength - 1);
}

}  // namespace

bool SNX_SetFeature(const uint8_t* data, int32_t length) {
  std::array<uint8_t, 65>& report = ispContext().devices.reportBuffer;
  const SelectedInterface selected = openSelected();
  if (selected.reportLength == 0) return false;
  report[0] = 0;
  std::memcpy(report.data() + 1, data, payloadBytes(length, selected.reportLength));
  // Checked after the copy, so the shared buffer holds the new payload even when the open failed.
  if (selected.device == nullptr) return false;
  return selected.device->setFeature(std::span<const uint8_t>(report.data(), selected.reportLength));
}

bool SNX_GetFeature(uint8_t* buffer, int32_t length) {
  std::array<uint8_t, 65>& report = ispContext().devices.reportBuffer;
  const SelectedInterface selected = openSelected();
  if (selected.device == nullptr) return false;
  if (!selected.device->getFeature(std::span<uint8_t>(report.data(), selected.reportLength))) {
    return false;
  }
  // Skips the report ID byte; the caller's buffer is written only after a successful read.
  std::memcpy(buffer, report.data() + 1, payloadBytes(length, selected.reportLength));
  return true;
}

}  // namespace isp
