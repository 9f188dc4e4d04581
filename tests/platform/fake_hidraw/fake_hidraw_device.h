// What a served hidraw node answers. Reports are in hidraw's shape: feature
// reports and output reports start with the report number (0 for devices
// without report IDs); input reports are as the device sends them, so without
// a report ID byte when the device declares none. Methods run on the FUSE
// server's thread and answer a byte count or a negative errno.
#pragma once

#include <cerrno>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace fake_hidraw {

class FakeHidrawDevice {
 public:
  virtual ~FakeHidrawDevice() = default;

  // HIDIOCSFEATURE: the report with its number in byte 0.
  virtual int setFeature(std::span<const uint8_t> /*report*/) { return -EPIPE; }
  // HIDIOCGFEATURE: byte 0 holds the number asked for; fill in the report.
  virtual int getFeature(std::span<uint8_t> /*report*/) { return -EPIPE; }
  // write(): one output report.
  virtual int writeReport(std::span<const uint8_t> /*report*/) { return -EPIPE; }
  // The next input report to be read, or nullopt when none is waiting.
  virtual std::optional<std::vector<uint8_t>> takeInputReport() { return std::nullopt; }
  virtual bool hasInputReport() const { return false; }
};

}  // namespace fake_hidraw
