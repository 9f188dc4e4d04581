// One opened hidraw interface. Opened for reading and writing it talks to the
// node (ioctl for feature reports, poll with read and write for input and
// output reports); opened without access it answers from sysfs only.
#pragma once

#include <optional>
#include <string>

#include "platform/hid/hid_backend.h"
#include "platform/hidraw/hidraw_node.h"
#include "platform/hidraw/report_descriptor_parser.h"
#include "platform/posix/unique_fd.h"

namespace platform {

class HidrawDevice final : public HidDevice {
 public:
  // `fd` is the open node, or invalid for an interface opened without access.
  HidrawDevice(HidrawNode node, std::filesystem::path reportDescriptorFile, UniqueFd fd);

  std::optional<HidAttributes> attributes() override;
  std::optional<HidReportDescription> reportDescription() override;
  std::optional<std::u16string> productString() override;
  bool setFeature(std::span<const uint8_t> report) override;
  bool getFeature(std::span<uint8_t> report) override;
  std::optional<std::size_t> writeReport(std::span<const uint8_t> report, int timeoutMs) override;
  std::optional<std::size_t> readReport(std::span<uint8_t> report, int timeoutMs) override;
  std::string lastError() const override { return lastError_; }

 private:
  std::optional<std::vector<uint8_t>> rawDescriptor();
  const std::optional<ParsedReportDescriptor>& parsedDescriptor();
  bool requireOpenNode(const char* operation);
  bool featureLengthFits(std::size_t length, const char* operation);
  // Waits until the node is ready for `events`; false on time-out or error.
  bool waitReady(short events, int timeoutMs, const char* operation);
  // A read or write once the node is ready, repeated when a signal interrupts it.
  template <typename SystemCall>
  std::optional<std::size_t> transfer(const char* operation, short events, int timeoutMs,
                                      SystemCall call);
  void failWithErrno(const char* operation, int error);
  void fail(std::string message);

  HidrawNode node_;
  std::filesystem::path reportDescriptorFile_;
  UniqueFd fd_;
  bool descriptorParsed_ = false;
  std::optional<ParsedReportDescriptor> parsed_;
  std::string lastError_;
};

}  // namespace platform
