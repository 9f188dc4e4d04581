// Tiny scripted devices behind FUSE-served hidraw nodes.
#pragma once

#include <algorithm>
#include <deque>
#include <map>
#include <vector>

#include "tests/platform/fake_hidraw/fake_hidraw_device.h"

// A boot loader that answers every fetched feature report with the first four
// bytes of the last request, then the bytes scripted for its command code.
class ScriptedBootLoader : public fake_hidraw::FakeHidrawDevice {
 public:
  std::map<uint8_t, std::vector<uint8_t>> answers;  // command code -> bytes after the echo
  std::vector<std::vector<uint8_t>> requests;       // every report set, report ID first

  int setFeature(std::span<const uint8_t> report) override {
    requests.emplace_back(report.begin(), report.end());
    return static_cast<int>(report.size());
  }

  int getFeature(std::span<uint8_t> report) override {
    if (requests.empty() || report.size() < 5) return -EPIPE;
    const std::vector<uint8_t>& request = requests.back();
    std::fill(report.begin(), report.end(), uint8_t{0});
    std::copy_n(request.begin() + 1, std::min<std::size_t>(4, request.size() - 1),
                report.begin() + 1);
    const auto answer = answers.find(request.size() > 1 ? request[1] : 0);
    if (answer != answers.end()) {
      std::copy_n(answer->second.begin(), std::min(answer->second.size(), report.size() - 5),
                  report.begin() + 5);
    }
    return static_cast<int>(report.size());
  }
};

// Firmware that answers every output report with an input report holding the
// same payload (hidraw's shape: no report ID byte, as it declares none).
class EchoingFirmware : public fake_hidraw::FakeHidrawDevice {
 public:
  int writeReport(std::span<const uint8_t> report) override {
    if (report.empty() || report[0] != 0) return -EINVAL;
    pending_.emplace_back(report.begin() + 1, report.end());
    return static_cast<int>(report.size());
  }
  std::optional<std::vector<uint8_t>> takeInputReport() override {
    if (pending_.empty()) return std::nullopt;
    std::vector<uint8_t> report = std::move(pending_.front());
    pending_.pop_front();
    return report;
  }
  bool hasInputReport() const override { return !pending_.empty(); }

 private:
  std::deque<std::vector<uint8_t>> pending_;
};
