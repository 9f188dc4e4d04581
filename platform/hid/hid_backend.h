// The HID seam: everything the engine and the device helpers need from the
// platform's HID services. The Linux hidraw backend and the simulated keyboard
// both implement it; the engine uses whichever is installed process-wide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// The device interface classes the discovery walks. Linux has no separate
// mouse and keyboard interface classes: backends list nothing for them.
enum class HidInterfaceClass { Hid, Mouse, Keyboard };

enum class HidAccess {
  ReadWrite,  // reports can be exchanged
  None,       // attributes and report description only
};

struct HidAttributes {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t versionNumber = 0;
};

// The capability record as the HID class reports it: report byte lengths
// include the report ID byte, even for devices without report IDs.
struct HidCapabilities {
  uint16_t usage = 0;
  uint16_t usagePage = 0;
  uint16_t inputReportByteLength = 0;
  uint16_t outputReportByteLength = 0;
  uint16_t featureReportByteLength = 0;
  uint16_t numberLinkCollectionNodes = 0;
  uint16_t numberInputButtonCaps = 0;
  uint16_t numberInputValueCaps = 0;
  uint16_t numberInputDataIndices = 0;
  uint16_t numberOutputButtonCaps = 0;
  uint16_t numberOutputValueCaps = 0;
  uint16_t numberOutputDataIndices = 0;
  uint16_t numberFeatureButtonCaps = 0;
  uint16_t numberFeatureValueCaps = 0;
  uint16_t numberFeatureDataIndices = 0;
};

// What the parsed report description of an interface tells.
struct HidReportDescription {
  HidCapabilities capabilities;
  // Report ID of each feature value declaration, in declaration order;
  // nullopt when the platform could not list them.
  std::optional<std::vector<uint8_t>> featureValueReportIds;
};

// Backends list no interface whose path is longer: the engine's device table
// keeps a path in 255 characters and a terminator.
inline constexpr std::size_t kMaxInterfacePathLength = 255;

enum class HidOpenFailure { None, NotFound, PermissionDenied, Other };

class HidDevice {
 public:
  virtual ~HidDevice() = default;

  virtual std::optional<HidAttributes> attributes() = 0;
  // nullopt when the interface offers no report description.
  virtual std::optional<HidReportDescription> reportDescription() = 0;
  virtual std::optional<std::u16string> productString() = 0;

  // Feature reports: byte 0 is the report ID, the rest the payload; the span
  // length is the feature report length.
  virtual bool setFeature(std::span<const uint8_t> report) = 0;
  virtual bool getFeature(std::span<uint8_t> report) = 0;

  // Input and output reports with a time limit, in the Windows shape: byte 0
  // is the report ID (0 for devices without report IDs). They answer the
  // number of bytes moved, or nullopt on failure or time-out.
  virtual std::optional<std::size_t> writeReport(std::span<const uint8_t> report,
                                                 int timeoutMs) = 0;
  virtual std::optional<std::size_t> readReport(std::span<uint8_t> report, int timeoutMs) = 0;

  // The last failure of this handle, naming the operation and the reason.
  virtual std::string lastError() const = 0;
};

struct HidOpenResult {
  std::unique_ptr<HidDevice> device;  // null when the open failed
  HidOpenFailure failure = HidOpenFailure::None;
  std::string message;  // names the path and the reason when the open failed
};

class HidBackend {
 public:
  virtual ~HidBackend() = default;

  // Paths of the present interfaces of a class, in enumeration order.
  virtual std::vector<std::string> interfacePaths(HidInterfaceClass interfaceClass) = 0;
  virtual HidOpenResult open(const std::string& path, HidAccess access) = 0;
  // The USB port the interface's device is plugged into, as the kernel names
  // it ("1-1.3"); empty when the backend cannot tell.
  virtual std::string usbPort(const std::string& path) {
    (void)path;
    return {};
  }
};

// The process-wide backend. Until one is installed, the system's own backend
// is used. Installing is meant for program start-up (or a test's set-up), not
// while a run is in progress.
HidBackend& hidBackend();
void installHidBackend(HidBackend* backend);  // nullptr restores the system backend

}  // namespace platform
