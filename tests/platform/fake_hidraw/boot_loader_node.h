// A hidraw node whose feature reports reach a simulated boot loader: a
// keyboard in ISP mode behind the real hidraw path.
#pragma once

#include <cerrno>
#include <span>

#include <memory>

#include "sim/simulated_keyboard.h"
#include "tests/platform/fake_hidraw/fake_hidraw_device.h"
#include "tests/platform/fake_hidraw/fake_hidraw_system.h"
#include "tests/platform/fake_hidraw/sample_descriptors.h"

namespace fake_hidraw {

class BootLoaderNode final : public FakeHidrawDevice {
 public:
  explicit BootLoaderNode(sim::SimulatedKeyboard& keyboard) : keyboard_(keyboard) {}
  int setFeature(std::span<const uint8_t> report) override {
    return keyboard_.receiveFeature(report.subspan(1)) ? int(report.size()) : -EPIPE;
  }
  int getFeature(std::span<uint8_t> report) override {
    return keyboard_.answerFeature(report.subspan(1)) ? int(report.size()) : -EPIPE;
  }

 private:
  sim::SimulatedKeyboard& keyboard_;
};

// The boot loader's HID interface (hidraw3, vendor 0x0C45, the keyboard's
// product identifier, 64-byte feature reports), answered by `keyboard`.
inline FakeHidInterface bootLoaderInterface(sim::SimulatedKeyboard& keyboard) {
  FakeHidInterface isp;
  isp.node = 3;
  isp.vendorId = 0x0C45;
  isp.productId = keyboard.config().productId;
  isp.reportDescriptor = vendorFeatureDescriptor(64);
  isp.device = std::make_shared<BootLoaderNode>(keyboard);
  return isp;
}

}  // namespace fake_hidraw
