// The base of engine tests: a fresh ISP context, the fake HID backend and a
// virtual clock installed process-wide, all taken down again afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/clock/clock.h"
#include "tests/isp/fake_hid_backend.h"

namespace fakehid {

constexpr uint16_t kTestVendorId = 0x0C45;
constexpr uint16_t kTestProductId = 0x7040;

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Plugs in one ISP interface with feature reports of `featureReportLength`
  // bytes (9 or 65) after those already there, and has the engine search
  // again with that length requested.
  FakeInterface& attachInterface(uint16_t featureReportLength, const std::string& path = "isp-0");
  // The same, answering the interface's device.
  ScriptedDevice& attachDevice(uint16_t featureReportLength, const std::string& path = "isp-0") {
    return *attachInterface(featureReportLength, path).device;
  }

  // Virtual time since the test started.
  platform::Nanoseconds elapsed() const { return clock.now(); }

  FakeHidBackend backend;
  platform::VirtualClock clock;
};

}  // namespace fakehid
