/*
 * Stands in for the platform's HID layer with interfaces held in memory. Enumeration lists the
 * paths of one class, and open looks a path up across all classes and hands out a Handle that
 * passes feature reports to the interface's scripted device. Each enumeration and open attempt is
 * recorded for the tests. A mutex guards the interfaces and records, while live handles are
 * counted in a shared atomic that handles update without the lock.
 */
#include "tests/isp/fake_hid_backend.h"

#include <mutex>

namespace fakehid {

using platform::HidAccess;
using platform::HidInterfaceClass;

FakeInterface ispInterface(std::string path, uint16_t vendorId, uint16_t productId,
                           uint16_t featureReportLength) {
  FakeInterface fake;
  fake.path = std::move(path);
  fake.attributes = {vendorId, productId, 0x0100};
  fake.capabilities.usagePage = 0xFF00;
  fake.capabilities.usage = 0x0001;
  fake.capabilities.featureReportByteLength = featureReportLength;
  // One declaration with report ID 0 satisfies discovery's report ID rule. Tests overwrite this
  // list to break it.
  fake.featureValueReportIds = std::vector<uint8_t>{0};
  return fake;
}

// One open of an interface: a snapshot of what the interface declares, and
// its device. Feature requests need read and write access, as on the
// platform the engine was made for.
class FakeHidBackend::Handle final : public platform::HidDevice {
 public:
  // The handle shares ownership of the counter, so its destructor can still count down if it
  // outlives the backend.
  Handle(const FakeInterface& fake, HidAccess access, std::shared_ptr<std::atomic<int>> liveHandles)
      : fake_(fake), access_(access), liveHandles_(std::move(liveHandles)) {
    ++*liveHandles_;
  }
  ~Handle() override { --*liveHandles_; }

  std::optional<platform::HidAttributes> attributes() override {
    if (fake_.attributesReadable) return fake_.attributes;
    // Each failure overwrites the previous message and a success does not clear it, so lastError
    // is meaningful only right after a failed call.
    note("attributes: not readable");
    return std::nullopt;
  }

  std::optional<platform::HidReportDescription> reportDescription() override {
    if (!fake_.hasReportDescription) {
      note("reportDescription: none offered");
      return std::nullopt;
    }
    platform::HidReportDescription description{fake_.capabilities, fake_.featureValueReportIds};
    if (fake_.featureValueReportIds) {
      // The count follows the list: {0} gives 1 and an empty list gives 0. Without a list, the
      // count set in the capabilities is passed on unchanged.
      description.capabilities.numberFeatureValueCaps =
          static_cast<uint16_t>(fake_.featureValueReportIds->size());
    }
    return description;
  }

  std::optional<std::u16string> productString() override {
    if (!fake_.productString) note("productString: none offered");
    return fake_.productString;
  }

  bool setFeature(std::span<const uint8_t> report) override {
    // Access is checked before the device is touched, so a request on a handle opened without
    // access leaves no trace in the device and uses up none of its script.
    if (!mayExchange("setFeature")) return false;
    if (fake_.device->onSetFeature(report)) return true;
    note("setFeature: refused by the device");
    return false;
  }

  bool getFeature(std::span<uint8_t> report) override {
    if (!mayExchange("getFeature")) return false;
    if (fake_.device->onGetFeature(report)) return true;
    note("getFeature: no answer scripted");
    return false;
  }

  // The engine exchanges feature reports only; input and output reports are
  // not scripted and always fail.
  std::optional<std::size_t> writeReport(std::span<const uint8_t>, int) override {
    note("writeReport: the fake device takes feature reports only");
    return std::nullopt;
  }
  std::optional<std::size_t> readReport(std::span<uint8_t>, int) override {
    note("readReport: the fake device takes feature reports only");
    return std::nullopt;
  }

  std::string lastError() const override { return lastError_; }

 private:
  void note(const std::string& message) { lastError_ = fake_.path + ": " + message; }

  bool mayExchange(const char* operation) {
    if (access_ == HidAccess::ReadWrite) return true;
    note(std::string(operation) + ": opened without access");
    return false;
  }

  // A copy, so later changes to the interface's flags affect new opens but not this handle. The
  // device inside is a shared pointer, so scripting it still reaches handles that are already
  // open.
  const FakeInterface fake_;
  const HidAccess access_;
  std::shared_ptr<std::atomic<int>> liveHandles_;
  std::string lastError_;
};

FakeInterface& FakeHidBackend::addInterface(FakeInterface fake, HidInterfaceClass interfaceClass) {
  std::lock_guard lock(mutex_);
  // The deque keeps references to its elements valid when more are appended at the end, which lets
  // callers hold on to the returned interface. A vector could move its elements and break that.
  return interfaces_[interfaceClass].emplace_back(std::move(fake));
}

std::vector<std::string> FakeHidBackend::interfacePaths(HidInterfaceClass interfaceClass) {
  std::lock_guard lock(mutex_);
  // Counted before the list is built, so a search of an empty class is recorded as well.
  ++enumerations_[interfaceClass];
  std::vector<std::string> paths;
  for (const FakeInterface& fake : interfaces_[interfaceClass]) paths.push_back(fake.path);
  return paths;
}

platform::HidOpenResult FakeHidBackend::open(const std::string& path, HidAccess access) {
  std::lock_guard lock(mutex_);
  FakeInterface* fake = find(path);
  // Each access mode has its own flag. With both flags off the interface is still listed, but no
  // open succeeds, which is how a test unplugs a device.
  const bool opens = fake != nullptr && (access == HidAccess::ReadWrite ? fake->opensReadWrite
                                                                        : fake->opensWithoutAccess);
  // Recorded whatever the outcome, so tests can see refused attempts and their order.
  opens_.push_back({path, access, opens});
  platform::HidOpenResult result;
  if (opens) {
    result.device = std::make_unique<Handle>(*fake, access, liveHandles_);
  } else if (fake == nullptr) {
    result.failure = platform::HidOpenFailure::NotFound;
    result.message = path + ": no such interface";
  } else {
    result.failure = platform::HidOpenFailure::PermissionDenied;
    result.message = path + ": access denied";
  }
  return result;
}

int FakeHidBackend::enumerationCount(HidInterfaceClass interfaceClass) const {
  std::lock_guard lock(mutex_);
  // Looks the class up without inserting it, as operator[] would and as a const method cannot. A
  // class that was not enumerated counts 0.
  const auto found = enumerations_.find(interfaceClass);
  return found == enumerations_.end() ? 0 : found->second;
}

std::vector<FakeHidBackend::OpenRecord> FakeHidBackend::opens() const {
  std::lock_guard lock(mutex_);
  return opens_;
}

// Needs no lock because the counter is atomic. Zero means that each handle handed out has been
// destroyed.
int FakeHidBackend::openHandles() const {
  return *liveHandles_;
}

// The same path may stand in several classes; all name the same interface.
FakeInterface* FakeHidBackend::find(const std::string& path) {
  // The caller must already hold the mutex; it is not recursive, so locking it again here would be
  // an error. If several entries share a path, the first in class order is used.
  for (auto& [interfaceClass, fakes] : interfaces_) {
    for (FakeInterface& fake : fakes) {
      if (fake.path == path) return &fake;
    }
  }
  return nullptr;
}

}  // namespace fakehid
