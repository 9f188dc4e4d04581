// A handle to one HID interface of the keyboard's running firmware, found by
// vendor and product identifier and a text of its path, through which 65-byte
// reports are written and read with a time limit.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "diag/trace_ring.h"
#include "platform/hid/hid_backend.h"

namespace devio {

// xHID: the running firmware's HID interface for 65-byte report exchanges.
class xHID {
 public:
  static constexpr std::size_t kReportSize = 65;  // report ID 0 and 64 data bytes
  static constexpr int kReportTimeoutMs = 2000;
  using Report = std::array<uint8_t, kReportSize>;

  xHID() = default;
  xHID(const xHID&) = delete;
  xHID& operator=(const xHID&) = delete;
  ~xHID() = default;  // an open device is released without a trace line

  // Opens the first interface of the HID class whose path holds "pid_%04x",
  // "vid_%04x" and, when given, `interfaceText` (all case-sensitive; an empty
  // text matches every path) and that can be opened for reading and writing.
  bool Device_Open(uint16_t productId, uint16_t vendorId,
                   const std::optional<std::string>& interfaceText);
  void Device_Close();

  // True exactly when all 65 bytes moved within 2000 ms.
  bool writeReport(const Report& report);
  bool readReport(Report& report);

  bool isOpen() const { return device_ != nullptr; }
  const std::string& productString() const { return productString_; }
  const std::string& devicePath() const { return devicePath_; }
  const platform::HidCapabilities& capabilities() const { return capabilities_; }
  // Why the last open or transfer failed, naming the device and what to check.
  const std::string& lastError() const { return lastError_; }

  diag::TraceRing* traceList = nullptr;
  bool traceFlag = false;  // lines are written only when set and a trace list is given
  Report reportBuffer{};

 private:
  diag::TraceRing* activeTrace() const { return traceFlag ? traceList : nullptr; }
  bool openMatching(const std::string& path);
  void noteTransferFailure(const char* operation, std::optional<std::size_t> moved);

  std::string productString_;
  std::unique_ptr<platform::HidDevice> device_;
  platform::HidCapabilities capabilities_;
  std::string devicePath_;
  std::string lastError_;
};

}  // namespace devio
