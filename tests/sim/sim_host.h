// The host side of the ISP protocol for the simulator's tests: each transfer
// opens the interface through the installed HID backend, as the engine does,
// and every wait runs on the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/hid/hid_backend.h"
#include "sim/simulated_hid_backend.h"

namespace sim_test {

using Bytes = std::vector<uint8_t>;

// A request: code, AA 55, sub-index, then parameter bytes from byte 4.
// (Appending byte by byte: g++ 12 at -O2 misreads a range insert into a
// fresh short vector as out of bounds.)
inline Bytes request(uint8_t code, uint8_t subIndex = 0, const Bytes& parameters = {}) {
  Bytes bytes = {code, 0xAA, 0x55, subIndex};
  for (const uint8_t byte : parameters) bytes.push_back(byte);
  return bytes;
}

inline Bytes le16(uint16_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
}

inline Bytes le32(uint32_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

inline Bytes concat(Bytes first, const Bytes& second) {
  for (const uint8_t byte : second) first.push_back(byte);
  return first;
}

inline uint16_t answer16(const Bytes& answer, std::size_t at) {
  return static_cast<uint16_t>(answer[at] | answer[at + 1] << 8);
}

inline uint32_t answer32(const Bytes& answer, std::size_t at) {
  return answer16(answer, at) | uint32_t{answer16(answer, at + 2)} << 16;
}

inline Bytes entryRequest(uint8_t key = 0xCC) {
  return {0xAA, 0x55, 0xA5, 0x5A, 0xFF, 0x00, 0x33, key};
}

inline const Bytes kPassword = {0x40, 0x71, 0x92, 0x53};  // "40719253" packed

class Host {
 public:
  Host(std::string path, std::size_t reportLength)
      : path_(std::move(path)), reportLength_(reportLength) {}

  // Payload padded with zeros to the report length.
  bool send(const Bytes& payload) {
    Bytes report(reportLength_, 0);
    std::copy_n(payload.begin(), std::min(payload.size(), reportLength_ - 1), report.begin() + 1);
    auto device = platform::hidBackend().open(path_, platform::HidAccess::ReadWrite).device;
    return device != nullptr && device->setFeature(report);
  }

  std::optional<Bytes> fetch() {
    Bytes report(reportLength_, 0);
    auto device = platform::hidBackend().open(path_, platform::HidAccess::ReadWrite).device;
    if (device == nullptr || !device->getFeature(report)) return std::nullopt;
    return Bytes(report.begin() + 1, report.end());
  }

  // Send, wait `waitMs` on the clock, fetch.
  std::optional<Bytes> exchange(const Bytes& payload, int waitMs) {
    if (!send(payload)) return std::nullopt;
    wait(waitMs);
    return fetch();
  }

  static void wait(int ms) { platform::clock().sleepFor(platform::milliseconds(ms)); }

 private:
  std::string path_;
  std::size_t reportLength_;
};

// Virtual clock and simulated backend installed for the length of a test.
class SimFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::installClock(&clock_);
    platform::installHidBackend(&backend_);
  }
  void TearDown() override {
    platform::installHidBackend(nullptr);
    platform::installClock(nullptr);
  }

  // Adds a keyboard and returns a host bound to its ISP interface.
  Host attach(const sim::KeyboardConfig& config) {
    sim::SimulatedKeyboard& keyboard = backend_.addKeyboard(config);
    const std::size_t index = backend_.keyboardCount() - 1;
    return Host(backend_.ispPath(index),
                static_cast<std::size_t>(keyboard.featureReportByteLength()));
  }

  platform::VirtualClock clock_;
  sim::SimulatedHidBackend backend_;
};

}  // namespace sim_test
