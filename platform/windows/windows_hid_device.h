// One opened HID interface on Windows: HID.DLL for attributes, capabilities,
// strings and feature reports; overlapped ReadFile and WriteFile, each with
// its time limit, for input and output reports.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/hid/hid_backend.h"
#include "platform/windows/unique_handle.h"

namespace platform {

class WindowsHidDevice final : public HidDevice {
 public:
  WindowsHidDevice(std::string path, UniqueHandle handle, HidAccess access);

  std::optional<HidAttributes> attributes() override;
  std::optional<HidReportDescription> reportDescription() override;
  std::optional<std::u16string> productString() override;
  bool setFeature(std::span<const uint8_t> report) override;
  bool getFeature(std::span<uint8_t> report) override;
  std::optional<std::size_t> writeReport(std::span<const uint8_t> report, int timeoutMs) override;
  std::optional<std::size_t> readReport(std::span<uint8_t> report, int timeoutMs) override;
  std::string lastError() const override { return lastError_; }

 private:
  // Starts ReadFile or WriteFile on `buffer` and waits up to `timeoutMs` for
  // it; a transfer still pending then is cancelled before the buffer goes.
  std::optional<std::size_t> transfer(const char* operation, std::vector<uint8_t>& buffer,
                                      bool write, int timeoutMs);
  bool requireAccess(const char* operation);
  void failWithSystemError(const char* operation, unsigned long error);
  void fail(std::string message) { lastError_ = std::move(message); }

  std::string path_;
  UniqueHandle handle_;
  HidAccess access_;
  UniqueHandle transferDone_;  // the overlapped transfers' manual-reset event
  std::optional<HidReportDescription> description_;
  std::string lastError_;
};

}  // namespace platform
