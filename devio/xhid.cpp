/*
 * Finds a HID interface by its path and exchanges fixed-size reports with it. Device_Open must
 * succeed before writeReport or readReport can move anything; Device_Close or another open
 * releases the device. When opening fails, or a transfer on an open device does, lastError_ holds
 * the reason. Trace lines go through activeTrace(), which is null unless traceFlag and a list are
 * set.
 */
#include "devio/xhid.h"

#include "devio/trace_target.h"
#include "diag/text_format.h"
#include "platform/profile/unicode_text.h"

namespace devio {

bool xHID::Device_Open(uint16_t productId, uint16_t vendorId,
                       const std::optional<std::string>& interfaceText) {
  if (interfaceText) {
    traceTo(activeTrace(), "xHID->Device_Open(PID:%04X, VID:%04X, %s)", productId, vendorId,
            interfaceText->c_str());
  } else {
    traceTo(activeTrace(), "xHID->Device_Open(PID:%04X, VID:%04X)", productId, vendorId);
  }
  device_.reset();  // a second open never leaks the first device
  // Lower-case hex padded to four digits, as the path search needs: 0x1A gives "pid_001a".
  const std::string productText = diag::formatText("pid_%04x", productId);
  const std::string vendorText = diag::formatText("vid_%04x", vendorId);
  // Set before the search, so it stands when no path matches; openMatching replaces it when a
  // matching path cannot be opened and clears it on success.
  lastError_ = "no HID interface has a path with \"" + productText + "\", \"" + vendorText + "\"" +
               (interfaceText ? " and \"" + *interfaceText + "\"" : std::string()) +
               "; check that the keyboard is plugged in and [USB] VID, PID and MI in the settings";

  for (const std::string& path :
       platform::hidBackend().interfacePaths(platform::HidInterfaceClass::Hid)) {
    traceTo(activeTrace(), "DevicePath : %s", path.c_str());
    const bool matches = path.find(productText) != std::string::npos &&
                         path.find(vendorText) != std::string::npos &&
                         (!interfaceText || path.find(*interfaceText) != std::string::npos);
    // A match that fails to open does not end the search, since a later path may still open.
    if (matches && openMatching(path)) return true;
  }
  devicePath_.clear();
  productString_.clear();
  traceTo(activeTrace(), "xHID->Device_Open() -> Fail");
  return false;
}

bool xHID::openMatching(const std::string& path) {
  platform::HidOpenResult opened =
      platform::hidBackend().open(path, platform::HidAccess::ReadWrite);
  if (!opened.device) {
    lastError_ = opened.message;
    return false;
  }
  device_ = std::move(opened.device);
  const std::optional<platform::HidReportDescription> description = device_->reportDescription();
  // A missing description or product string does not fail the open; defaults and an empty text
  // stand in.
  capabilities_ = description ? description->capabilities : platform::HidCapabilities{};
  productString_ = platform::utf16ToUtf8(device_->productString().value_or(std::u16string()));
  traceTo(activeTrace(), "ProductString : %s", productString_.c_str());
  devicePath_ = path;
  lastError_.clear();
  return true;
}

void xHID::Device_Close() {
  if (!devicePath_.empty()) {
    traceTo(activeTrace(), "xHID->Device_Close() - > %s", devicePath_.c_str());
  } else {
    traceTo(activeTrace(), "xHID->Device_Close()");
  }
  device_.reset();
  devicePath_.clear();
}

// A count means a short transfer, such as 64 of 65 bytes; no count means the device has its own
// error text. Callers must have checked device_ first.
void xHID::noteTransferFailure(const char* operation, std::optional<std::size_t> moved) {
  if (moved) {
    lastError_ = diag::formatText("%s: %s moved %zu of %zu report bytes", devicePath_.c_str(),
                                  operation, *moved, kReportSize);
  } else {
    lastError_ = device_->lastError();
  }
}

bool xHID::writeReport(const Report& report) {
  if (!device_) return false;
  // Dumped before the write, so a report that fails to go out is traced too; readReport dumps only
  // complete ones.
  if (diag::TraceRing* trace = activeTrace()) trace->appendDump(1, report.data(), kReportSize);
  const std::optional<std::size_t> written = device_->writeReport(report, kReportTimeoutMs);
  // An empty optional never equals a size, so failed and short transfers both go on to the error
  // path.
  if (written == kReportSize) return true;
  noteTransferFailure("write", written);
  return false;
}

bool xHID::readReport(Report& report) {
  if (!device_) return false;
  const std::optional<std::size_t> read = device_->readReport(report, kReportTimeoutMs);
  if (read != kReportSize) {
    noteTransferFailure("read", read);
    return false;
  }
  if (diag::TraceRing* trace = activeTrace()) trace->appendDump(2, report.data(), kReportSize);
  return true;
}

}  // namespace devio
