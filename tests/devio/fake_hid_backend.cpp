/*
 * Answers HID calls from interfaces held in memory. Opening a path finds its entry and hands out a
 * device that only refers to it, so written reports, timeouts and unused replies outlive the
 * device and carry over to the next open. A test scripts the entry beforehand and reads the record
 * from it afterwards.
 */
#include "fake_hid_backend.h"

#include <algorithm>

namespace devio_test {
namespace {

class FakeDevice final : public platform::HidDevice {
 public:
  explicit FakeDevice(FakeInterface& state) : state_(state) {}

  std::optional<platform::HidAttributes> attributes() override { return std::nullopt; }
  std::optional<platform::HidReportDescription> reportDescription() override {
    platform::HidReportDescription description;
    description.capabilities.inputReportByteLength = 65;
    description.capabilities.outputReportByteLength = 65;
    return description;
  }
  std::optional<std::u16string> productString() override { return state_.productString; }
  bool setFeature(std::span<const uint8_t>) override { return false; }
  bool getFeature(std::span<uint8_t>) override { return false; }

  std::optional<std::size_t> writeReport(std::span<const uint8_t> report, int timeoutMs) override {
    state_.written.emplace_back(report.begin(), report.end());
    state_.timeoutsMs.push_back(timeoutMs);
    // The whole report is recorded even when writeAnswer claims fewer bytes, so a short write
    // changes just the answer.
    return state_.writeAnswer.value_or(report.size());
  }

  std::optional<std::size_t> readReport(std::span<uint8_t> report, int timeoutMs) override {
    state_.timeoutsMs.push_back(timeoutMs);
    // An empty queue and a queued nullopt both time out, but the second uses up an entry, so a
    // test can script a failed read followed by a good one.
    if (state_.replies.empty()) return std::nullopt;
    const std::optional<std::vector<uint8_t>> answer = std::move(state_.replies.front());
    state_.replies.pop_front();
    if (!answer) return std::nullopt;
    const std::vector<uint8_t>& reply = *answer;
    // The rest of the buffer is zeroed, yet the reply's own size is returned: a 64-byte reply to a
    // 65-byte read answers 64, and the caller can tell it was short.
    std::fill(report.begin(), report.end(), 0);
    std::copy_n(reply.begin(), std::min(reply.size(), report.size()), report.begin());
    return reply.size();
  }

  std::string lastError() const override { return state_.path + ": read timed out"; }

 private:
  FakeInterface& state_;
};

}  // namespace

std::vector<std::string> FakeHidBackend::interfacePaths(
    platform::HidInterfaceClass interfaceClass) {
  std::vector<std::string> paths;
  if (interfaceClass != platform::HidInterfaceClass::Hid) return paths;
  for (const auto& fake : interfaces) paths.push_back(fake->path);
  return paths;
}

platform::HidOpenResult FakeHidBackend::open(const std::string& path, platform::HidAccess) {
  for (const auto& fake : interfaces) {
    if (fake->path != path) continue;
    if (!fake->opens) {
      return {nullptr, platform::HidOpenFailure::PermissionDenied, path + ": permission denied"};
    }
    // Refused opens return earlier and are not counted.
    ++fake->openCount;
    return {std::make_unique<FakeDevice>(*fake), platform::HidOpenFailure::None, {}};
  }
  return {nullptr, platform::HidOpenFailure::NotFound, path + ": no such interface"};
}

std::string interfacePath(const std::string& identifiers) {
  return "\\\\?\\hid#" + identifiers + "#7&1a2b3c&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";
}

}  // namespace devio_test
