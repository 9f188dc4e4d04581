// One opened interface of a simulated keyboard.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/hid/hid_backend.h"
#include "sim/simulated_keyboard.h"
#include "sim/transcript.h"

namespace sim {

class SimulatedHidDevice final : public platform::HidDevice {
 public:
  // `extra` is null for the ISP interface.
  SimulatedHidDevice(std::shared_ptr<SimulatedKeyboard> keyboard,
                     std::optional<ExtraInterface> extra, std::string path,
                     platform::HidAccess access, std::shared_ptr<Transcript> transcript);

  std::optional<platform::HidAttributes> attributes() override;
  std::optional<platform::HidReportDescription> reportDescription() override;
  std::optional<std::u16string> productString() override;
  bool setFeature(std::span<const uint8_t> report) override;
  bool getFeature(std::span<uint8_t> report) override;
  std::optional<std::size_t> writeReport(std::span<const uint8_t> report, int timeoutMs) override;
  std::optional<std::size_t> readReport(std::span<uint8_t> report, int timeoutMs) override;
  std::string lastError() const override { return lastError_; }

 private:
  // Checks that a feature transfer can reach the device; sets the error if not.
  bool canTransfer(const char* operation, std::size_t reportLength, uint8_t reportId);
  uint16_t featureLength() const;
  uint8_t featureReportId() const;

  std::shared_ptr<SimulatedKeyboard> keyboard_;
  std::optional<ExtraInterface> extra_;
  std::string path_;
  platform::HidAccess access_;
  std::shared_ptr<Transcript> transcript_;
  std::string lastError_;
};

}  // namespace sim
